/*
 * Plays the user who answers error reports, driven by a repeating timer. Each Poll lists the
 * visible boxes, records the new ones, then either rejects a whole stack or clicks OK on a lone
 * box whose hold has run out. known_ prevents double recording, and current_ ties the hold clock
 * to one box.
 */
#include "report_watcher.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <algorithm>

#include "qt_fixture.h"

QList<TReportBox*> VisibleReports() {
    QList<TReportBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<TReportBox*>(w); box && box->isVisible()) boxes.append(box);
    return boxes;
}

void ActLikeAUser(QWidget* window) { QTest::keyClick(window, Qt::Key_Shift); }

namespace {

ReportWatcher::Report Describe(TReportBox* box) {
    ReportWatcher::Report report{box->objectName(), box->windowTitle(), box->Text(), false, {}, false};
    if (const auto* icon = box->findChild<QLabel*>("ReportIcon")) {
        const QPixmap shown = icon->pixmap();
        const QPixmap stop = box->style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box).pixmap(shown.size());
        // Both icons are compared as images at the shown size. The null check matters because two
        // null images compare equal.
        report.stopIcon = !shown.isNull() && shown.toImage() == stop.toImage();
    }
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        if (button->isVisible()) report.buttons << button->text();
    report.onlyOk = report.buttons.size() == 1 && box->OkButton() && box->OkButton()->isVisible();
    return report;
}

}  // namespace

ReportWatcher::ReportWatcher(int holdMs, std::function<void()> onStacked)
    : holdMs_(holdMs), onStacked_(std::move(onStacked)) {
    poll_.setTimerType(Qt::PreciseTimer);
    connect(&poll_, &QTimer::timeout, this, &ReportWatcher::Poll);
    poll_.start(2);
}

ReportWatcher::~ReportWatcher() {
    poll_.stop();
    // No poll is left to answer a report that is still open, so it is closed here.
    for (TReportBox* box : VisibleReports()) box->reject();
}

std::optional<ReportWatcher::Report> ReportWatcher::Last() const {
    if (reports_.isEmpty()) return std::nullopt;
    return reports_.back();
}

bool ReportWatcher::WaitForReports(int count, int timeoutMs) const {
    return WaitUntil([&] { return Seen() >= count; }, timeoutMs);
}

void ReportWatcher::Poll() {
    const QList<TReportBox*> visible = VisibleReports();
    maxOpen_ = std::max(maxOpen_, int(visible.size()));
    // A box found hidden or destroyed is forgotten, so showing it again counts as a new report.
    known_.removeIf([](const QPointer<TReportBox>& box) { return box.isNull() || !box->isVisible(); });
    for (TReportBox* box : visible) {
        if (known_.contains(box)) continue;
        known_.append(box);
        reports_.append(Describe(box));
        // An ExpectText that is empty but not null is still compared.
        if (!ExpectText.isNull() && box->Text() != ExpectText) ++unexpected_;
        if (OnOpen) OnOpen(box);
    }
    if (visible.size() > 1) {
        if (onStacked_) onStacked_();
        for (TReportBox* box : visible) box->reject();
        current_ = nullptr;
        return;
    }
    if (visible.isEmpty()) {
        current_ = nullptr;
        return;
    }
    TReportBox* box = visible.front();
    if (current_ != box) {
        current_ = box;
        since_.start();
        // The hold is chosen once per box, when it becomes current. A hold of 0 lets this same
        // poll close it, unless MayClose refuses.
        hold_ = HoldMs ? HoldMs() : holdMs_;
    }
    if (since_.elapsed() < hold_) return;
    if (MayClose && !MayClose(box)) return;
    // Cleared before the click, so the same box shown again gets a fresh hold instead of the old
    // clock.
    current_ = nullptr;
    box->OkButton()->click();
    if (AfterClose) AfterClose();
}
