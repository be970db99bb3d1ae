// What the window's behaviour needs of each control, and nothing more. Each
// front end (the Qt window, the browser page) implements these with its own
// widgets; the behaviour (TForm1) is written once against them.
#pragma once

#include <cstdint>
#include <string>

#include "row.h"

// What a drag over a control is doing.
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

enum class TIcon { Positron, Electron };

// The field as the particles are drawn on it: a 631×279 picture that can be
// discarded and on which a 16×16 icon is copied, opaque, with its top-left
// corner at (x, y).
class TField {
public:
    virtual void Clear() = 0;
    virtual void DrawIcon(int x, int y, TIcon icon) = 0;

protected:
    ~TField() = default;
};

// The particle sheet's texts by (column, row): what the step reads, and
// where the window writes the rows.
class TSheet : public TRows {
public:
    virtual void SetCells(int col, int row, const std::string& text) = 0;

protected:
    ~TSheet() = default;
};

// Any control: what a handler gets as Sender or as the Source of a drag.
class TControl {
protected:
    ~TControl() = default;
};

// An input field: its text, and whether it takes input.
class TEditControl : public TControl {
public:
    virtual std::string Text() const = 0;  // UTF-8
    virtual void SetText(const std::string& text) = 0;
    virtual void SetEnabled(bool enabled) = 0;

protected:
    ~TEditControl() = default;
};

class TCheckControl : public TControl {
public:
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;

protected:
    ~TCheckControl() = default;
};

class TMenuItemControl : public TControl {
public:
    virtual void SetEnabled(bool enabled) = 0;

protected:
    ~TMenuItemControl() = default;
};

// The particle sheet: texts by (column, row) kept whatever the row count, the
// row count, and whether it can be edited.
class TSheetControl : public TControl, public TSheet {
public:
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;

protected:
    ~TSheetControl() = default;
};

// Where a particle carried from the keyboard would land: the top-left corner
// of its icon on the field, as for a drop there.
struct TDropMarker {
    bool Visible = false;
    int X = 0, Y = 0;  // px of the field
    TIcon Icon = TIcon::Positron;
    bool operator==(const TDropMarker&) const = default;
};

// The field, on which the particles are drawn; also the icons, as drag sources.
class TImageControl : public TControl, public TField {
public:
    // The field shows the marker over its picture (the icons have none).
    virtual void ShowDropMarker(const TDropMarker&) {}

protected:
    ~TImageControl() = default;
};

// The start/stop button: it tells assistive technology whether the
// simulation runs (a toggle button, pressed while it runs).
class TButtonControl : public TControl {
public:
    virtual void ShowRunning(bool running) = 0;

protected:
    ~TButtonControl() = default;
};

// The window itself: its caption is the title bar's text. The announcement is
// what the caption says beyond the window's name, for assistive technology to
// read out when it changes (UTF-8, both).
class TWindowControl : public TControl {
public:
    virtual void SetCaption(const std::string& caption, const std::string& announcement) = 0;

protected:
    ~TWindowControl() = default;
};

// The system's timer behind the step timer: ticks at a fixed period.
class TTickScheduler {
public:
    // Ticks every `intervalMs` (> 0) from now on, the first a whole interval
    // from now, replacing what was started before; a late tick is not made up
    // (at most one is pending). False when the system refuses a timer.
    virtual bool Start(std::uint32_t intervalMs) = 0;
    virtual void Stop() = 0;

protected:
    ~TTickScheduler() = default;
};

// Where a front end shows the standard error report.
class TReportView {
public:
    // Shows a modal box with the stop icon, `text` and an OK button, captioned
    // `title`. When the box has closed, the front end calls
    // Application.ReportClosed() (before returning, if the box blocks).
    virtual void ShowReport(const std::string& title, const std::string& text) = 0;

protected:
    ~TReportView() = default;
};
