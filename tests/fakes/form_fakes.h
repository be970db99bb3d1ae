// Plain fakes of the controls, the timer's ticks and the report box: the
// window's behaviour runs on them without any toolkit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls.h"
#include "fakes.h"
#include "tapplication.h"
#include "unit1.h"

class FakeWindow : public TWindowControl {
public:
    void SetCaption(const std::string& text, const std::string& said) override {
        caption = text;
        announcement = said;
    }
    std::string caption = Unit1Layout().Caption;  // as the front end shows the window
    std::string announcement;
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
    bool Enabled() const override { return enabled; }
    int rows = 2;
    bool enabled = true;
};

class FakeEdit : public TEditControl {
public:
    explicit FakeEdit(std::string initial) : text(std::move(initial)) {}
    std::string Text() const override { return text; }
    void SetText(const std::string& to) override { text = to; }
    void SetEnabled(bool on) override { enabled = on; }
    std::string text;
    bool enabled = true;
};

class FakeCheck : public TCheckControl {
public:
    bool Checked() const override { return checked; }
    void SetChecked(bool to) override { checked = to; }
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

// Every control of the layout as a fake of its kind, made at once and
// started as the layout says, and handed to the behaviour as it asks for them
// (TControlFactory): the tests reach each one by the layout's name.
class FakeControls : public TControlFactory {
public:
    FakeControls() {
        for (const TControlLayout& c : Unit1Layout().Controls) {
            switch (c.Kind) {
            case TControlKind::Image: Add<FakeImage>(c.Name); break;
            case TControlKind::Label: break;
            case TControlKind::StringGrid: Add<FakeSheetControl>(c.Name).rows = c.RowCount; break;
            case TControlKind::BitBtn: Add<FakeButton>(c.Name); break;
            case TControlKind::Edit: Add<FakeEdit>(c.Name, TForm1::DefaultText(c)); break;
            case TControlKind::CheckBox: Add<FakeCheck>(c.Name).checked = c.Checked; break;
            }
        }
        for (const TMenuItemLayout& item : Unit1Layout().PopupControll) Add<FakeMenuItem>(item.Name, item.Enabled);
    }

    // The fake made for a control of the layout.
    template <class T>
    T& Fake(const std::string& name) const {
        return dynamic_cast<T&>(*fakes_.at(name));  // the fakes' own base: TControl has no virtuals
    }

    TImageControl& MakeImage(const TControlLayout& c) override { return Fake<FakeImage>(c.Name); }
    void MakeLabel(const TControlLayout&) override {}
    TSheetControl& MakeStringGrid(const TControlLayout& c) override { return Fake<FakeSheetControl>(c.Name); }
    TButtonControl& MakeBitBtn(const TControlLayout& c) override { return Fake<FakeButton>(c.Name); }
    TEditControl& MakeEdit(const TControlLayout& c) override { return Fake<FakeEdit>(c.Name); }
    TCheckControl& MakeCheckBox(const TControlLayout& c) override { return Fake<FakeCheck>(c.Name); }
    TMenuItemControl& MakeMenuItem(const TMenuItemLayout& item) override { return Fake<FakeMenuItem>(item.Name); }

private:
    // Held by its common base; each fake's destructor is public.
    struct Holder {
        virtual ~Holder() = default;
    };
    template <class T>
    struct Held : Holder, T {
        using T::T;
    };
    template <class T, class... Args>
    T& Add(const std::string& name, Args&&... args) {
        auto fake = std::make_unique<Held<T>>(std::forward<Args>(args)...);
        T& made = *fake;
        fakes_[name] = fake.get();
        holders_.push_back(std::move(fake));
        return made;
    }
    std::map<std::string, Holder*> fakes_;
    std::vector<std::unique_ptr<Holder>> holders_;
};

// The fake that stands for a control of the behaviour's table, by the
// interface the behaviour sees it through.
template <class Interface>
struct FakeForControl;
template <> struct FakeForControl<TImageControl> { using Type = FakeImage; };
template <> struct FakeForControl<TSheetControl> { using Type = FakeSheetControl; };
template <> struct FakeForControl<TButtonControl> { using Type = FakeButton; };
template <> struct FakeForControl<TEditControl> { using Type = FakeEdit; };
template <> struct FakeForControl<TCheckControl> { using Type = FakeCheck; };
template <> struct FakeForControl<TMenuItemControl> { using Type = FakeMenuItem; };
template <class Interface>
using FakeOf = typename FakeForControl<Interface>::Type;

// The window's fakes, the ticks and the report box: what the form is built
// over. Each control of the behaviour's table (TFORM1_CONTROLS) is a member
// under its name in the layout (Image1, StringGrid1, drawLocus …).
struct FakeFormControls : FakeControls {
    std::unique_ptr<TForm1> MakeForm() { return std::make_unique<TForm1>(window, ticks, *this); }

    FakeWindow window;
#define TORVIK_FAKE_CONTROL(Interface, Name) FakeOf<Interface>& Name = Fake<FakeOf<Interface>>(#Name);
    TFORM1_CONTROLS(TORVIK_FAKE_CONTROL)
#undef TORVIK_FAKE_CONTROL
    FakeScheduler ticks;
    FakeReportView reports;
};
