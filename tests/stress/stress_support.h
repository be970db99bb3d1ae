// What the stress programs share: the application set up as the program's own
// entry sets it up, a fresh main window, a watcher that answers the error
// report, waits that poll the event loop, and the process's memory figures.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "unit1.h"

// Before QApplication exists: the offscreen platform and a locale whose decimal
// symbol is ".", so that every number text here reads the same everywhere.
void PrepareEnvironment();

// After QApplication exists: application name, report title, style, numeric
// environment and the tick filter, as in the program's entry.
void SetUpLikeTheProgram();

// Processes events until `done` holds or `timeoutMs` has passed; returns
// whether it holds. The deadline only bounds a hang.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
// Processes events for `ms` milliseconds.
void ProcessEventsFor(int ms);

// A fresh main window in Form1, shown, over an empty particle table; the
// window is destroyed and the table emptied again at the end of its scope.
class FreshWindow {
public:
    FreshWindow();
    ~FreshWindow();
    FreshWindow(const FreshWindow&) = delete;
    FreshWindow& operator=(const FreshWindow&) = delete;

    TForm1* operator->() const { return form_.get(); }
    TForm1& operator*() const { return *form_; }
    bool Exposed() const { return exposed_; }

    // A press of the start/stop button as the user makes it.
    void PressButton() const;
    // A drop of the positron (false) or electron (true) icon at (x, y).
    void Drop(bool electron, int x, int y) const;

private:
    std::unique_ptr<TForm1> form_;
    bool exposed_ = false;
};

// Watches the visible message boxes every 2 ms, also inside the nested loop of
// an open report: records each box once, tracks the most that were visible at
// the same moment, and presses OK once a box has been open for its hold time
// and MayClose agrees. Boxes that stack are all closed at once, so that a
// fault ends the test instead of hanging it.
class ReportWatcher : public QObject {
public:
    struct Report {
        QString objectName;
        QString title;
        QString text;
        QMessageBox::Icon icon;
        int buttons;
    };

    ReportWatcher();
    ~ReportWatcher() override;

    // How long to keep the next report open, ms.
    std::function<int()> HoldMs = [] { return 0; };
    // Called once when a report is first seen.
    std::function<void(QMessageBox*)> OnOpen;
    // Asked before OK is pressed; false keeps the report open for now.
    std::function<bool(QMessageBox*)> MayClose;
    // Called right after OK was pressed, in the same callback.
    std::function<void()> AfterClose;

    int Seen() const { return seen_; }
    // The last report seen, if any.
    const std::optional<Report>& Last() const { return last_; }
    int MaxVisible() const { return maxVisible_; }
    // Reports whose text differed from ExpectText (when that is set).
    int Unexpected() const { return unexpected_; }
    QString ExpectText;

private:
    void Poll();

    QTimer poll_;
    QList<QPointer<QMessageBox>> known_;
    QPointer<QMessageBox> current_;
    QElapsedTimer since_;
    int hold_ = 0;
    int seen_ = 0;
    int maxVisible_ = 0;
    int unexpected_ = 0;
    std::optional<Report> last_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* target);
    ~PaintCounter() override;
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> target_;
    int paints_ = 0;
};

// The visible message boxes right now.
QList<QMessageBox*> VisibleMessageBoxes();

// Resident set size of this process in bytes (/proc/self/statm).
std::size_t ResidentBytes();

inline double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }
