/*
 * Drives a live window for the widget tests and measures what it shows. Drops go to the field as
 * Qt events, and ticks are counted by wrapping the timer's handler. The particle table is global,
 * so it is emptied before a window is made and again once that window is gone; otherwise one
 * test's particles would reach the next.
 */
#include "ui_fixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTest>
#include <algorithm>

#include "fakes.h"

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

QStringList RowTexts(const TStringGrid& grid, int row) {
    QStringList texts;
    for (int c = 0; c < 9; ++c) texts << grid.Cell(c, row);
    return texts;
}

// Colours are compared without alpha. A pixel that falls outside the picture counts as a mismatch,
// so a clipped icon cannot give 0: a 4x4 icon at x = -1 gives at least 4.
int IconMismatches(const QImage& picture, QPoint at, const QImage& icon) {
    int mismatches = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            if (!picture.rect().contains(p) || (picture.pixel(p) & 0xFFFFFF) != (icon.pixel(x, y) & 0xFFFFFF))
                ++mismatches;
        }
    return mismatches;
}

int NonWhiteOutside(const QImage& picture, const QList<QRect>& except) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (std::any_of(except.begin(), except.end(), [&](const QRect& r) { return r.contains(x, y); }))
                continue;
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++count;
        }
    return count;
}

void FormTest::SetUp() {
    ResetParticleTable();
    form_ = std::make_unique<TNamedForm1>();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    // Whatever an earlier test left held after its last report ends here.
    ActLikeAUser(form_.get());
}

void FormTest::TearDown() {
    form_.reset();
    ResetParticleTable();
}

// Takes ownership of `data` and frees it on return, which works because sendEvent delivers before
// it returns.
FormTest::DropResult FormTest::DropData(QMimeData* data, QPoint at) {
    std::unique_ptr<QMimeData> owned(data);
    TImage* field = form().Image3;
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
}

bool FormTest::Drop(TImage* source, int x, int y) {
    return DropData(source->DragData(), QPoint(x, y)).dropAccepted;
}

void FormTest::CountTicks() {
    // The old handler is copied first, since a wrapper that looked up OnTimer would call itself. A
    // second call would count a tick twice.
    std::function<void()> step = form().Timer1->OnTimer;
    form().Timer1->OnTimer = [this, step] {
        ++ticks_;
        step();
    };
}

QLineEdit* FormTest::CellEditor() {
    for (QLineEdit* editor : form().StringGrid1->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

// Copies the records only; ParticleCount stays as it is.
ParticleTable SaveParticles() {
    ParticleTable table;
    std::copy(std::begin(Particles), std::end(Particles), table.begin());
    return table;
}

void RestoreParticles(const ParticleTable& table) { std::copy(table.begin(), table.end(), std::begin(Particles)); }
