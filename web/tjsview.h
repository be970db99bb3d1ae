// The window's view over the page's view object (made in web/site/view.js),
// reached through embind: what the window shows goes to the page's
// JavaScript, what the page holds (input fields, check boxes) is read from it.
#pragma once

#include <emscripten/val.h>

#include <string>

#include "twebview.h"

class TJsView final : public TWebView {
public:
    explicit TJsView(emscripten::val view) : view_(std::move(view)) {}
    // With what it says beyond the window's name, which the page reads out.
    void SetCaption(const std::string& caption, const std::string& announcement) override;
    void SetEnabled(const std::string& control, bool enabled) override;
    std::string Text(const std::string& control) override;
    bool Checked(const std::string& control) override;
    void SetText(const std::string& control, const std::string& text) override;
    void SetChecked(const std::string& control, bool checked) override;
    // One request a frame is enough: the page repaints everything that changed.
    void Invalidate() override;
    void TicksChanged() override;
    void ShowReport(const std::string& title, const std::string& text) override;
    void ShowRunning(bool running) override;
    // The page has taken the frame: the next change asks for another.
    void Painted() { invalidated_ = false; }

private:
    emscripten::val view_;
    bool invalidated_ = false;
};
