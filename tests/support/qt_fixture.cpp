#include "qt_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <QWindow>

#include "fakes.h"
#include "numbertext.h"
#include "startup.h"

void PrepareEnvironment(bool pinLocale) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (pinLocale) qputenv("LC_ALL", "C.UTF-8");
}

void SetUpLikeTheProgram() {
    ConfigureApplication();
    QLocale::setDefault(QLocale::c());
    SetDecimalSeparator(".");
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // One pass over what is pending, then the condition at once: a pass
        // held open longer, or a sleep before the look, could let a timer tick
        // again before the condition is seen (a test that waits for the second
        // tick would see a third). The sleep comes after the look.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done()) return true;
        if (clock.hasExpired(timeoutMs)) return false;
        QThread::msleep(1);
    }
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
    exposed_ = WaitUntil(
        [&] {
            const QWindow* window = form_->windowHandle();
            return form_->isVisible() && window && window->isExposed() && !form_->visibleRegion().isEmpty();
        },
        20000);
}

FreshWindow::~FreshWindow() {
    form_.reset();
    ResetParticleTable();
}

void FreshWindow::PressButton() const { form_->BitBtn1->click(); }

DropResult FreshWindow::DropData(QMimeData* data, QPoint at) const {
    std::unique_ptr<QMimeData> owned(data);
    TImage* field = form_->Image3;
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
}

bool FreshWindow::Drop(TImage* source, int x, int y) const {
    return DropData(source->DragData(), QPoint(x, y)).dropAccepted;
}
