// What the widget and stress tests share around the real window: the
// application set up as the program's own entry sets it up, waits that run the
// event loop, a fresh main window, and drops on its field.
#pragma once

#include <QMimeData>
#include <QPoint>
#include <functional>
#include <memory>

#include "named_form.h"

// Before QApplication exists: the offscreen platform and, with `pinLocale`, a
// locale whose decimal symbol is ".", so that every number text reads the same
// everywhere (a run that checks a foreign decimal symbol keeps its own).
void PrepareEnvironment(bool pinLocale = true);

// After QApplication exists: application name, report title, style, numeric
// environment and the tick filter, as in the program's entry.
void SetUpLikeTheProgram();

// Processes events until `done` holds or `timeoutMs` has passed; returns
// whether it holds. The timeout is generous: it bounds a hang, it does not
// measure speed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Processes events for `ms` milliseconds.
void ProcessEventsFor(int ms);

// What the field made of the enter, move and drop events of one drag.
struct DropResult {
    bool enterAccepted;
    bool moveAccepted;
    bool dropAccepted;
};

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
    // Whether the window was shown and exposed within the time allowed.
    bool Exposed() const { return exposed_; }

    // A press of the start/stop button as the user makes it.
    void PressButton() const;
    // Sends the enter, move and drop events of a drag carrying `data` (owned
    // here) to the field (Image3) at `at`, as Qt delivers a real drag's.
    DropResult DropData(QMimeData* data, QPoint at) const;
    // A drop of the positron (Image1) or electron (Image2) icon at (x, y) on the
    // field. Returns whether the field accepted it.
    bool Drop(TImage* source, int x, int y) const;

private:
    std::unique_ptr<TNamedForm1> form_;
    bool exposed_ = false;
};
