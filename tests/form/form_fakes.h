// Plain fakes of the controls, the timer's ticks and the report box: the
// window's behaviour runs on them without any toolkit.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controls.h"
#include "tapplication.h"
#include "unit1.h"

class FakeWindow : public TWindowControl {
public:
    void SetCaption(const std::string& text) override { caption = text; }
    std::string caption = "トルヴィク";
};

struct Drawn {
    int x, y;
    TIcon icon;
    bool operator==(const Drawn&) const = default;
};

class FakeImage : public TImageControl {
public:
    void Clear() override {
        ++clears;
        icons.clear();
    }
    void DrawIcon(int x, int y, TIcon icon) override { icons.push_back({x, y, icon}); }
    int clears = 0;
    std::vector<Drawn> icons;  // since the last clear
};

class FakeSheet : public TSheetControl {
public:
    const std::string& Cells(int col, int row) const override {
        const auto it = cells.find({col, row});
        return it == cells.end() ? empty_ : it->second;
    }
    void SetCells(int col, int row, const std::string& text) override {
        if (text.empty())
            cells.erase({col, row});
        else
            cells[{col, row}] = text;
    }
    int RowCount() const override { return rows; }
    void SetRowCount(int count) override { rows = count; }
    void SetEnabled(bool on) override { enabled = on; }

    std::map<std::pair<int, int>, std::string> cells;
    int rows = 2;
    bool enabled = true;

private:
    const std::string empty_;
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

class FakeButton : public TControl {};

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
    FakeSheet sheet;
    FakeButton button;
    FakeEdit edit1{"9000000000000000"}, edit2{"0.05"};
    FakeScheduler ticks;
    FakeMenuItem start{true}, stop{false}, clear{true};
    FakeCheck trails, zeroDifference;
    FakeReportView reports;
};
