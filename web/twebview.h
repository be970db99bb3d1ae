// What the browser page does for the window: the few things the behaviour
// cannot do itself because they are the page's (its elements, its timers, its
// dialog). web/tjsview.cpp implements this over the page's JavaScript view
// object; the tests implement it with a plain fake.
#pragma once

#include <string>

class TWebView {
public:
    // The window's caption: the page's title and the title bar line; the
    // announcement is what the page reads out of it (TWindowControl's).
    virtual void SetCaption(const std::string& caption, const std::string& announcement) = 0;
    // Greys a control or a menu item out, or makes it usable again.
    virtual void SetEnabled(const std::string& control, bool enabled) = 0;
    // The text of an input field as the user left it (UTF-8).
    virtual std::string Text(const std::string& control) = 0;
    virtual bool Checked(const std::string& control) = 0;
    // Sets an input field's text or a check box, as a scene that is opened does.
    virtual void SetText(const std::string& control, const std::string& text) = 0;
    virtual void SetChecked(const std::string& control, bool checked) = 0;
    // The field's picture or the sheet has changed: repaint with the next frame.
    virtual void Invalidate() = 0;
    // The step timer has been started or stopped: look again when the next tick is due.
    virtual void TicksChanged() = 0;
    // Opens the report dialog; the page calls back when it has closed.
    virtual void ShowReport(const std::string& title, const std::string& text) = 0;
    // The simulation has started or stopped: the start/stop button shows it
    // to assistive technology (pressed while it runs).
    virtual void ShowRunning(bool running) = 0;

protected:
    ~TWebView() = default;
};
