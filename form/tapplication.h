// The application object: the title, and the standard error report through
// which every failure reaches the user, with its rules: the text gets a full
// stop, at most one report is open, and the step timer's ticks wait while one
// is open and, after it, until the user has acted.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "controls.h"
#include "errors.h"
#include "texts.h"

// The application's title, the caption of every error report.
constexpr const char* ApplicationTitle = texts::ApplicationTitle;

class TApplication {
public:
    TApplication();

    // The title: the caption of every error report (ApplicationTitle).
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& Title() const { return title_; }

    // The front end's box for reports; without one nothing is shown.
    void SetReportView(TReportView* view) { view_ = view; }

    // Shows one error in the report box; at most one report is open at a
    // time: an error raised while one is open is dropped.
    void ShowException(const Exception& e);
    // What a handler does with what it threw: an Exception is shown, anything
    // else is shown as an Exception without text.
    void HandleException(std::exception_ptr error) noexcept;
    // The front end's word that the report box has closed.
    void ReportClosed();
    bool ReportOpen() const { return reportOpen_; }

    // The message as the report shows it: a full stop is appended unless the
    // text is empty or its last character sorts at or below "." (every
    // character beyond ASCII sorts above it).
    static std::string WithFullStop(const std::string& message);
    // What Ctrl+C in the report box copies: the text selected in it, or the
    // whole message when nothing is selected.
    static std::string ReportCopyText(const std::string& message, const std::string& selection) {
        return selection.empty() ? message : selection;
    }

    // Input from the user outside a report: a press (mouse button or key) and
    // its release. After a report, the release of the first press ends the
    // time in which ticks are held.
    void UserPressed();
    void UserReleased();

    // True while a report is open, and after it has closed until the user has
    // acted or HoldAfterReportMs have passed: ticks that fall due meanwhile
    // are dropped, so that a run failing at every tick of a short interval
    // leaves a person the time to reach the button.
    bool TicksHeld() const { return reportOpen_ || JustReported(); }
    // In that time after a report, while the user has not acted yet.
    bool JustReported() const;
    static constexpr int HoldAfterReportMs = 2000;

    // The clock of the hold, in ms; a steady clock unless a test sets another.
    std::function<std::int64_t()> NowMs;

private:
    std::string title_;
    TReportView* view_ = nullptr;
    bool reportOpen_ = false;
    bool holding_ = false;
    std::int64_t closedAt_ = 0;
    bool pressed_ = false;
};

extern TApplication Application;

// Runs a handler so that nothing it throws leaves it: what it throws goes to
// the standard error report.
template <class F>
void Guarded(F&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        Application.HandleException(std::current_exception());
    }
}
