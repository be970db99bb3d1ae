/*
 * Prepares the process for stress runs, drives a real window and measures it. The waits, including
 * the one in FreshWindow's constructor, go through WaitUntil, so events keep flowing while a test
 * waits. FreshWindow empties the shared particle table at both ends of its life, so two of them
 * must not overlap.
 */
#include "stress_support.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <fstream>

#include "extended.h"
#include "fakes.h"
#include "numbertext.h"
#include "particle.h"
#include "tapplication.h"
#include "startup.h"

void PrepareEnvironment() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
}

void SetUpLikeTheProgram() {
    ConfigureApplication();
    QLocale::setDefault(QLocale::c());
    SetDecimalSeparator(".");
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(timeoutMs)) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents leaves deferred deletions pending when no event loop runs, so objects
        // released with deleteLater would pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void ProcessEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    WaitUntil([&] { return clock.hasExpired(ms); }, ms + 60000);
}

FreshWindow::FreshWindow() {
    ResetParticleTable();
    form_ = std::make_unique<TNamedForm1>();
    form_->show();
    exposed_ = WaitUntil([&] { return form_->isVisible() && !form_->visibleRegion().isEmpty(); }, 20000);
}

FreshWindow::~FreshWindow() {
    // Members outlive the destructor's body, so without this the window would still exist while
    // the table is emptied.
    form_.reset();
    ResetParticleTable();
}

void FreshWindow::PressButton() const { form_->BitBtn1->click(); }

void FreshWindow::Drop(bool electron, int x, int y) const {
    TNamedForm1* w = form_.get();
    Guarded([&] { w->Form->Image3DragDrop(w->Image3, electron ? w->Image2 : w->Image1, x, y); });
}

PaintCounter::PaintCounter(QWidget* target) : target_(target) { target->installEventFilter(this); }

PaintCounter::~PaintCounter() {
    if (target_) target_->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_ && event->type() == QEvent::Paint) ++paints_;
    // False lets the paint go on to the widget.
    return false;
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    // statm counts pages: 2560 resident pages of 4096 bytes give 10485760. A failed read gives 0.
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}
