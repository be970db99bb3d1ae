// The window's layout: the window's own properties, every control with its
// place, size, texts, hint and settings, the tab order, the timer and the
// pop-up menu. Every front end builds its window from it. The layout is
// resources/unit1.json, which the build writes as C++ (form/unit1_layout.cmake):
// the program reads no JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;  // px
};

// What a control of the layout is, by its class there.
enum class TControlKind { Image, Label, StringGrid, BitBtn, Edit, CheckBox };

struct TControlLayout {
    std::string Name;
    TControlKind Kind = TControlKind::Label;
    TBounds Bounds;
    std::string Caption;  // labels, check boxes
    std::string FocusControl;  // a label: the control it names (and gives the focus to)
    std::string Hint;     // empty: the window's hint shows
    std::string Text;     // input fields: the default text, numbers written with "."
    std::string Picture;  // images: a picture of WindowPicture
    std::string Glyph;    // the button: its glyph strip
    int NumGlyphs = 1;
    bool DragAutomatic = false;  // a drag starts at a press (the particle icons)
    bool Default = false;        // the window's default button
    bool Checked = false;
    int ColCount = 0, RowCount = 0, DefaultColWidth = 0, DefaultRowHeight = 0;  // the sheet
};

struct TMenuItemLayout {
    std::string Name;
    std::string Caption;  // "&" marks the accelerator; "-" is a separator line
    bool Enabled = true;
    bool Separator() const { return Caption == "-"; }
};

struct TLayout {
    TBounds Bounds;  // outer: frame and title bar included
    std::string Caption;
    std::string FontName;
    int FontHeight = 0;  // px (the layout's height −12 is a 12-px character height)
    std::string Hint;
    std::vector<TControlLayout> Controls;  // in the order the layout creates them
    std::vector<std::string> TabOrder;
    bool Timer1Enabled = false;
    std::vector<TMenuItemLayout> PopupControll;

    // A control by name; throws Exception when the layout has none.
    const TControlLayout& Control(std::string_view name) const;
    // The hint shown over a control: its own, or the window's when it has
    // none (also for a name the layout does not have, such as the window's).
    const std::string& HintFor(std::string_view name) const;
    // What assistive technology calls a control: an input field the caption of
    // the label that names it, a label or check box its caption, any other
    // control its hint up to the full-width colon ("陽電子：画面上方に…" names
    // the positron icon "陽電子"). Its description is its own hint.
    std::string AccessibleName(std::string_view name) const;
    // The client area the controls need: the furthest right and bottom edges
    // of any control (px).
    int ClientMinWidth() const;
    int ClientMinHeight() const;
    // Whether a drag from the control `name` reaches the window's drop
    // handlers: only the window's own icons (DragAutomatic), never anything
    // dragged in from elsewhere.
    bool DragSource(std::string_view name) const;
};

// A menu item's caption as it shows: the text before the accelerator, the
// underlined letter and the text after it, and the key that chooses the item
// (the letter in lower case); all empty but Before for a caption without "&".
struct TAcceleratedCaption {
    std::string Before, Letter, After, Key;
};
TAcceleratedCaption SplitAccelerator(std::string_view caption);

// Hints show after the mouse has rested this long on a control, and go again
// after HintHideMs.
constexpr int HintShowMs = 500;
constexpr int HintHideMs = 2500;

// Where a window with the outer bounds `outer` (frame included) stands on a
// screen whose free area is `area`: where it is when it is whole there,
// otherwise moved just enough to be; a window larger than the area keeps its
// top-left corner (title bar and menu) on it.
TBounds KeepOnScreen(const TBounds& outer, const TBounds& area);

// The window's layout (resources/unit1.json, as the build wrote it).
const TLayout& Unit1Layout();
