// Watches the error report for the widget and stress tests: polls every 2 ms,
// also inside the nested loop of an open report, records each report once,
// tracks how many were open at the same time, and presses OK once a report has
// been open for its hold time and MayClose agrees. Reports that stack are all
// closed at once, after OnStacked has had the chance to stop what keeps opening
// them, so that a fault ends the test instead of hanging it.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "treportbox.h"

class ReportWatcher : public QObject {
public:
    struct Report {
        QString objectName;
        QString title;
        QString text;
        bool stopIcon;    // the style's critical (stop) icon is shown
        QStringList buttons;  // the texts of the buttons shown
        bool onlyOk;      // one button, and it is the box's OK
    };

    // holdMs: how long each report stays open before OK is pressed.
    explicit ReportWatcher(int holdMs = 0, std::function<void()> onStacked = {});
    ~ReportWatcher() override;

    // How long to keep the next report open, ms (overrides holdMs when set).
    std::function<int()> HoldMs;
    // Called once when a report is first seen.
    std::function<void(TReportBox*)> OnOpen;
    // Asked before OK is pressed; false keeps the report open for now.
    std::function<bool(TReportBox*)> MayClose;
    // Called right after OK was pressed, in the same callback.
    std::function<void()> AfterClose;
    // Reports whose text differs from this one (when it is set) are counted.
    QString ExpectText;

    const QList<Report>& Reports() const { return reports_; }
    int Seen() const { return int(reports_.size()); }
    std::optional<Report> Last() const;
    // The most reports that were visible at the same moment.
    int MaxOpen() const { return maxOpen_; }
    int Unexpected() const { return unexpected_; }
    // Processes events until `count` reports were seen or the time is up.
    bool WaitForReports(int count, int timeoutMs = 10000) const;

private:
    void Poll();

    QTimer poll_;
    int holdMs_;
    std::function<void()> onStacked_;
    QList<QPointer<TReportBox>> known_;
    QPointer<TReportBox> current_;
    QElapsedTimer since_;
    int hold_ = 0;
    QList<Report> reports_;
    int maxOpen_ = 0;
    int unexpected_ = 0;
};

// The error reports visible right now.
QList<TReportBox*> VisibleReports();

// A key pressed and released on `window`, as a person's next action after a
// report: it ends the time in which ticks are held after the report.
void ActLikeAUser(QWidget* window);
