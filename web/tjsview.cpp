/*
 * Turns each call of the window into a call on the page's view object, found by the method name in
 * the string, so these names must match that object's. Text and Checked wait for the answer and
 * convert it.
 */
#include "tjsview.h"

void TJsView::SetCaption(const std::string& caption, const std::string& announcement) {
    view_.call<void>("setCaption", caption, announcement);
}

void TJsView::SetEnabled(const std::string& control, bool enabled) { view_.call<void>("setEnabled", control, enabled); }

std::string TJsView::Text(const std::string& control) { return view_.call<std::string>("text", control); }

bool TJsView::Checked(const std::string& control) { return view_.call<bool>("checked", control); }

void TJsView::SetText(const std::string& control, const std::string& text) {
    view_.call<void>("setText", control, text);
}

void TJsView::SetChecked(const std::string& control, bool checked) { view_.call<void>("setChecked", control, checked); }

void TJsView::Invalidate() {
    if (invalidated_) return;
    // Set before the call, so a nested Invalidate asks nothing more. Three changes before a frame
    // make one request.
    invalidated_ = true;
    view_.call<void>("invalidate");
}

void TJsView::TicksChanged() { view_.call<void>("ticksChanged"); }

void TJsView::ShowReport(const std::string& title, const std::string& text) {
    view_.call<void>("showReport", title, text);
}

void TJsView::ShowRunning(bool running) { view_.call<void>("showRunning", running); }
