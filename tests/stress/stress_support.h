// What the stress programs share: the application set up as the program's own
// entry sets it up, a fresh main window, a watcher that answers the error
// report, waits that poll the event loop, and the process's memory figures.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "report_watcher.h"
#include "named_form.h"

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

    TNamedForm1* operator->() const { return form_.get(); }
    TNamedForm1& operator*() const { return *form_; }
    bool Exposed() const { return exposed_; }

    // A press of the start/stop button as the user makes it.
    void PressButton() const;
    // A drop of the positron (false) or electron (true) icon at (x, y).
    void Drop(bool electron, int x, int y) const;

private:
    std::unique_ptr<TNamedForm1> form_;
    bool exposed_ = false;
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

// Resident set size of this process in bytes (/proc/self/statm).
std::size_t ResidentBytes();

inline double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }
