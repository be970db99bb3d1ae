// Plain fakes of the controls, the timer's ticks and the report box: the
// window's behaviour runs on them without any toolkit.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controls.h"
#include "fakes.h"
#include "tapplication.h"
#include "unit1.h"

class FakeWindow : public TWindowControl {
public:
    void SetCaption(const std::string& text) override { caption = text; }
    std::string caption = "トルヴィク";
};

class FakeImage : public FakeFieldOf<TImageControl> {
public:
    void ShowDropMarker(const TDropMarker& shown) override { marker = shown; }
    TDropMarker marker;  // as last shown
};

class FakeSheetControl : public FakeSheetOf<TSheetControl> {
public:
    int RowCount() const override { return rows; }
    void SetRowCount(int count) override { rows = count; }
    void SetEnabled(bool on) override { enabled = on; }
    int rows = 2;
    bool enabled = true;
};

class FakeEdit : public TEditControl {
public:
    explicit FakeEdit(std::string initial) : text(std::move(initial)) {}
    std::string Text() const override { return text; }
    void SetEnabled(bool on) override { enabled = on; }
    std::string text;
    bool enabled = true;
};

class FakeCheck : public TCheckControl {
public:
    bool Checked() const override { return checked; }
    bool checked = false;
};

class FakeMenuItem : public TMenuItemControl {
public:
    explicit FakeMenuItem(bool on) : enabled(on) {}
    void SetEnabled(bool on) override { enabled = on; }
    bool enabled;
};

class FakeButton : public TButtonControl {
public:
    void ShowRunning(bool on) override { running = on; }
    bool running = false;  // as last shown
};

// Ticks only when the test says so; remembers what the timer asked for.
class FakeScheduler : public TTickScheduler {
public:
    bool Start(std::uint32_t intervalMs) override {
        if (refuse) return false;
        running = true;
        interval = intervalMs;
        ++starts;
        return true;
    }
    void Stop() override { running = false; }
    bool running = false;
    bool refuse = false;
    std::uint32_t interval = 0;
    int starts = 0;
};

// Records every report; closes it at once unless told to keep it open.
class FakeReportView : public TReportView {
public:
    void ShowReport(const std::string& title, const std::string& text) override {
        shown.push_back({title, text});
        if (!keepOpen) Application.ReportClosed();
    }
    std::vector<std::pair<std::string, std::string>> shown;
    bool keepOpen = false;
};

// Every control of the window as a fake, as the window's layout starts them,
// and what the form is built over.
struct FakeFormControls {
    TForm1Controls Controls() {
        return {window, image1, image2, field, sheet, button, edit1, edit2,
                ticks, start, stop, clear, trails, zeroDifference};
    }

    FakeWindow window;
    FakeImage image1, image2, field;
    FakeSheetControl sheet;
    FakeButton button;
    FakeEdit edit1{"9000000000000000"}, edit2{"0.05"};
    FakeScheduler ticks;
    FakeMenuItem start{true}, stop{false}, clear{true};
    FakeCheck trails, zeroDifference;
    FakeReportView reports;
};
