#include "tapplication.h"

#include <chrono>

TApplication Application;

TApplication::TApplication()
    : NowMs([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

std::string TApplication::WithFullStop(const std::string& message) {
    if (message.empty()) return message;
    // The last byte of a character beyond ASCII in UTF-8 is 0x80 or more,
    // and every such character sorts above ".".
    return static_cast<unsigned char>(message.back()) > '.' ? message + "." : message;
}

void TApplication::ShowException(const Exception& e) {
    if (reportOpen_ || !view_) return;
    reportOpen_ = true;
    holding_ = false;
    view_->ShowReport(title_, WithFullStop(e.Message()));
}

void TApplication::ReportClosed() {
    if (!reportOpen_) return;
    reportOpen_ = false;
    holding_ = true;
    pressed_ = false;
    closedAt_ = NowMs();
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            ShowException(e);
        } catch (...) {
            ShowException(Exception(std::string()));
        }
    } catch (...) {
        // The report itself failed (no memory for the box): nothing more can be shown.
    }
}

void TApplication::UserPressed() {
    if (!reportOpen_ && JustReported()) pressed_ = true;
}

// The release after the press that closed the report does not count: only a
// press made after the report, once released, ends the hold. The release is
// reported before it is handled, so a click on the button stops the run before
// another tick can come.
void TApplication::UserReleased() {
    if (!reportOpen_ && pressed_) holding_ = false;
}

bool TApplication::JustReported() const {
    return holding_ && !reportOpen_ && NowMs() - closedAt_ < HoldAfterReportMs;
}
