// The application object: title, main window, message loop, and the standard
// error report through which every failure reaches the user.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>

#include "errors.h"

class TApplication {
public:
    // The title: the caption of every error report.
    static void SetTitle(const QString& title);
    static QString Title();

    // Shows one error in a modal box captioned with the title, with the stop
    // icon and an OK button; returns when the user has closed it. At most one
    // report is open at a time: an error raised while one is open is dropped.
    static void ShowException(const Exception& e);

    // What a handler does with what it threw: EAbort is silent, an Exception
    // is shown, anything else is shown as an Exception without text.
    static void HandleException(std::exception_ptr error);

    // True while a report is open.
    static bool ReportOpen();

    // True while a report is open, and after it has closed until the user
    // has acted (pressed and released a mouse button or a key) or
    // HoldAfterReportMs have passed: timer ticks that fall due meanwhile are
    // dropped, so that a step failing at every tick of a short interval leaves
    // a person the time to reach the button.
    static bool TicksHeld();
    static constexpr int HoldAfterReportMs = 2000;
    // True in that time after a report, while the user has not acted yet.
    static bool JustReported();

    // The message as the report shows it: a full stop is appended unless the
    // text is empty or its last character sorts at or below ".".
    static QString WithFullStop(const QString& message);
};

// Runs a handler so that nothing it throws crosses Qt code.
template <class F>
void Guarded(F&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        TApplication::HandleException(std::current_exception());
    }
}
