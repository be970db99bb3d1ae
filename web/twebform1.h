// The main window in a browser page: the same behaviour as on the desktop
// (TForm1, with its step timer and the application's report rules), its
// controls implemented over the page (TWebView). The page draws what these
// hold and passes the user's input on; every decision is TForm1's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls.h"
#include "layout.h"
#include "pictures.h"
#include "twebticker.h"
#include "twebview.h"
#include "unit1.h"

// The field: a 631×279 picture (RGBA bytes, as a canvas takes them) that the
// particles are copied onto, or none, when the window's colour shows. The page
// repaints it from the drawing done since its last frame (a few icons a tick)
// and takes the whole picture only when that list has grown long.
class TWebField final : public TImageControl {
public:
    TWebField(int width, int height, TWebView& view);
    void Clear() override;
    void DrawIcon(int x, int y, TIcon icon) override;
    void ShowDropMarker(const TDropMarker& marker) override {
        marker_ = marker;
        view_.Invalidate();
    }
    const TDropMarker& DropMarker() const { return marker_; }

    bool HasPicture() const { return hasPicture_; }
    const std::vector<std::uint8_t>& Rgba() const { return rgba_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t Version() const { return version_; }

    // What was drawn since the page last painted, OpLength numbers an
    // operation: (DiscardPicture, 0, 0, 0), (NewPicture, 0, 0, 0) for a white
    // picture, (CopyIcon, x, y, icon) for an icon's 16×16 pixels at (x, y).
    enum TOp : std::int32_t { DiscardPicture = 0, NewPicture = 1, CopyIcon = 2 };
    static constexpr int OpLength = 4;
    const std::vector<std::int32_t>& Drawing() const { return drawing_; }
    // True when the page must take the whole picture instead (Rgba, or none).
    bool Repaint() const { return repaint_; }
    // The page has painted: the list starts again.
    void Painted();
    static constexpr std::size_t MaxDrawing = OpLength * 64;

private:
    void Record(TOp op, int x, int y, int icon);
    int width_, height_;
    TWebView& view_;
    bool hasPicture_ = false;
    std::vector<std::uint8_t> rgba_;
    std::vector<std::int32_t> drawing_;
    bool repaint_ = true;
    std::uint32_t version_ = 0;
    TDropMarker marker_;
};

// An icon that is only a drag source (Image1, Image2).
class TWebIcon final : public TImageControl {
public:
    void Clear() override {}
    void DrawIcon(int, int, TIcon) override {}
};

// The particle sheet: texts per cell, kept whatever the row count.
class TWebSheet final : public TSheetControl {
public:
    TWebSheet(std::string name, int colCount, int rowCount, TWebView& view)
        : name_(std::move(name)), colCount_(colCount), rowCount_(rowCount), view_(view) {}
    const std::string& Cells(int col, int row) const override;
    void SetCells(int col, int row, const std::string& text) override;
    int RowCount() const override { return rowCount_; }
    void SetRowCount(int rows) override;
    void SetEnabled(bool enabled) override;

    int ColCount() const { return colCount_; }
    bool Enabled() const override { return enabled_; }
    std::uint32_t Version() const { return version_; }
    // Whether the user may type into a cell now: SheetCellEditable for this
    // sheet's columns, rows and state.
    bool Editable(int col, int row) const;
    // The user typed into a cell's editor: stored at once, as it stands, if
    // the cell is Editable.
    bool Edit(int col, int row, const std::string& text);

private:
    void Changed();
    std::string name_;
    int colCount_, rowCount_;
    TWebView& view_;
    bool enabled_ = true;
    std::map<std::pair<int, int>, std::string> cells_;  // (row, col)
    std::uint32_t version_ = 0;
    const std::string empty_;
};

class TWebEdit final : public TEditControl {
public:
    TWebEdit(std::string name, TWebView& view) : name_(std::move(name)), view_(view) {}
    std::string Text() const override { return view_.Text(name_); }
    void SetText(const std::string& text) override { view_.SetText(name_, text); }
    void SetEnabled(bool enabled) override { view_.SetEnabled(name_, enabled); }

private:
    std::string name_;
    TWebView& view_;
};

class TWebCheck final : public TCheckControl {
public:
    TWebCheck(std::string name, TWebView& view) : name_(std::move(name)), view_(view) {}
    bool Checked() const override { return view_.Checked(name_); }
    void SetChecked(bool checked) override { view_.SetChecked(name_, checked); }

private:
    std::string name_;
    TWebView& view_;
};

class TWebMenuItem final : public TMenuItemControl {
public:
    TWebMenuItem(std::string name, TWebView& view) : name_(std::move(name)), view_(view) {}
    void SetEnabled(bool enabled) override { view_.SetEnabled(name_, enabled); }

private:
    std::string name_;
    TWebView& view_;
};

class TWebWindow : public TWindowControl {
public:
    explicit TWebWindow(TWebView& view) : view_(view) {}
    void SetCaption(const std::string& caption, const std::string& announcement) override {
        caption_ = caption;
        view_.SetCaption(caption, announcement);
    }
    const std::string& Caption() const { return caption_; }

private:
    TWebView& view_;
    std::string caption_;
};

class TWebButton final : public TButtonControl {
public:
    explicit TWebButton(TWebView& view) : view_(view) {}
    void ShowRunning(bool running) override {
        running_ = running;
        view_.ShowRunning(running);
    }
    bool Running() const { return running_; }

private:
    TWebView& view_;
    bool running_ = false;
};

// The standard error report in the page's dialog.
class TWebReport : public TReportView {
public:
    explicit TWebReport(TWebView& view) : view_(view) {}
    void ShowReport(const std::string& title, const std::string& text) override { view_.ShowReport(title, text); }

private:
    TWebView& view_;
};

class TWebForm1 final : public TControlFactory {
public:
    // Builds the window's controls from the layout over `view` and the
    // behaviour on them; the application's title and report go to the page.
    // `nowMs` is the page's clock.
    TWebForm1(TWebView& view, std::function<double()> nowMs);
    ~TWebForm1();
    TWebForm1(const TWebForm1&) = delete;
    TWebForm1& operator=(const TWebForm1&) = delete;

    // The page's events, by control name as the layout gives them.
    void Click(const std::string& control);  // a button or a menu item
    // A drag of `source` over the field, and its drop there.
    bool DragOver(const std::string& source, int x, int y, TDragState state);
    void DragDrop(const std::string& source, int x, int y);
    double Pump() { return Ticks.Pump(); }
    // A key on a focused icon (placing from the keyboard): true when it was used.
    bool IconKey(const std::string& icon, TPlacementKey key, bool shift);
    void IconFocusLost(const std::string& icon);
    bool EnterPressesButton(bool inSheet) const { return Form->EnterPressesButton(inSheet); }

    // Scenes (form/scene.h). The window's state as a scene's text to save,
    // or "" after the report (a text beyond the limits).
    std::string SaveScene();
    // The same text for the page's address, never with a report: "" when the
    // state cannot be written as a scene (the address then holds none).
    std::string SceneForAddress() const;
    // A scene's text (a link's, a file's bytes) opened in the window's place;
    // a bad one gets the report and changes nothing.
    void OpenScene(std::string_view text) { Form->OnOpenScene(text); }
    // A file of `bytes` bytes, too large to be a scene: the report, as the
    // reader gives it, without reading the file.
    void RefuseScene(double bytes);

    // The sheet to and from a spreadsheet (form/clipboard.h). The cells of
    // the range between two corners (in either order, held within the sheet)
    // as the clipboard takes them, with the texts the sheet holds: a
    // spreadsheet's tab-separated text and an HTML table.
    struct TCopiedCells {
        std::string Text, Html;
    };
    TCopiedCells CopyCells(int col0, int row0, int col1, int row1) const;
    // Tab-separated text pasted into a selection starting at (col0, row0),
    // from where PasteOrigin says, as typed; refused whole with the report
    // where the window refuses it.
    void PasteCells(int col0, int row0, std::string_view text) {
        const TCellPlace at = PasteOrigin(col0, row0);
        Form->OnPasteCells(at.col, at.row, text);
    }

    // A picture as RGBA bytes, as a canvas takes them.
    static std::vector<std::uint8_t> Rgba(const TPicture& picture);

    // The controls the page draws from, by their kind: the field the
    // particles are dropped on and drawn in, the sheet, the button.
    TWebField& Field() const { return *field_; }
    TWebSheet& Sheet() const { return *sheet_; }
    TWebButton& Button() const { return *button_; }
    // A control by its name in the layout, or null.
    const TControl* Control(const std::string& name) const;

    TWebView& View;
    TWebWindow Window;
    TWebTicker Ticks;
    TWebReport Report;
    std::unique_ptr<TForm1> Form;

    // TControlFactory: each control over the page, by the layout's name.
    TImageControl& MakeImage(const TControlLayout& layout) override;
    void MakeLabel(const TControlLayout&) override {}  // the page shows labels by itself
    TSheetControl& MakeStringGrid(const TControlLayout& layout) override;
    TButtonControl& MakeBitBtn(const TControlLayout& layout) override;
    TEditControl& MakeEdit(const TControlLayout& layout) override;
    TCheckControl& MakeCheckBox(const TControlLayout& layout) override;
    TMenuItemControl& MakeMenuItem(const TMenuItemLayout& layout) override;

private:
    template <class T, class... Args>
    T& Keep(const std::string& name, Args&&... args);
    // The control a drag came from: one of the window's drag sources, or null
    // for anything dragged in from elsewhere.
    const TControl* Source(const std::string& name) const;

    std::vector<std::shared_ptr<TControl>> owned_;
    std::map<std::string, TControl*> byName_;
    std::map<std::string, TControl*> dragSources_;
    std::vector<TWebField*> surfaces_;  // the images without a picture
    TWebField* field_ = nullptr;
    TWebSheet* sheet_ = nullptr;
    TWebButton* button_ = nullptr;
};
