// The window's controls in a browser page, each over the page's view
// (TWebView): what the page draws from (the field's picture and the drawing
// done on it, the sheet's cells, the button's state) is kept here, and the
// rest (input fields, check boxes, menu items, the caption and the report) is
// handed to the page as it changes. TWebForm1 makes them from the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controls.h"
#include "twebview.h"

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

// A pixel (0xAARRGGBB) as a canvas takes it: R, G, B, A at `p`.
void PutRgba(std::uint8_t* p, std::uint32_t argb);
