// The page's entry into the window: the window is built over the page's view
// object, and the page's events come in here. Everything the window decides
// is TWebForm1's (and so TForm1's); the page only draws and forwards. What the
// page and the window must agree on (control kinds, drag states, the field's
// drawing operations, the sheet's fixed cells, column widths and repaint rate,
// the window's colours and title bar) is named here and read by the page from
// the module, never written out a second time.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <memory>
#include <string_view>
#include <type_traits>

#include "look.h"
#include "numbertext.h"
#include "scene.h"
#include "sheet.h"
#include "tapplication.h"
#include "texts.h"
#include "twebform1.h"

using emscripten::val;

namespace {

// The page's view object (made in web/site/view.js), reached through embind.
class TJsView final : public TWebView {
public:
    explicit TJsView(val view) : view_(std::move(view)) {}
    // With what it says beyond the window's name, which the page reads out.
    void SetCaption(const std::string& caption, const std::string& announcement) override {
        view_.call<void>("setCaption", caption, announcement);
    }
    void SetEnabled(const std::string& control, bool enabled) override {
        view_.call<void>("setEnabled", control, enabled);
    }
    std::string Text(const std::string& control) override { return view_.call<std::string>("text", control); }
    bool Checked(const std::string& control) override { return view_.call<bool>("checked", control); }
    void SetText(const std::string& control, const std::string& text) override {
        view_.call<void>("setText", control, text);
    }
    void SetChecked(const std::string& control, bool checked) override {
        view_.call<void>("setChecked", control, checked);
    }
    void Invalidate() override {
        // One request a frame is enough: the page repaints everything that changed.
        if (invalidated_) return;
        invalidated_ = true;
        view_.call<void>("invalidate");
    }
    void TicksChanged() override { view_.call<void>("ticksChanged"); }
    void ShowReport(const std::string& title, const std::string& text) override {
        view_.call<void>("showReport", title, text);
    }
    void ShowRunning(bool running) override { view_.call<void>("showRunning", running); }
    void Painted() { invalidated_ = false; }

private:
    val view_;
    bool invalidated_ = false;
};

std::unique_ptr<TJsView> View;
std::unique_ptr<TWebForm1> Window;

val Bytes(const std::vector<std::uint8_t>& bytes) {
    // A copy the page owns: a view into the module's memory would move when it grows.
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

// A picture for the page: its size and its RGBA bytes.
val PictureValue(const TPicture& picture) {
    val out = val::object();
    out.set("width", picture.Width);
    out.set("height", picture.Height);
    out.set("rgba", Bytes(TWebForm1::Rgba(picture)));
    return out;
}

val Picture(const std::string& name) { return PictureValue(WindowPicture(name)); }

// The icon the field draws for a TIcon (the drawing list's fourth number).
val FieldIcon(int icon) { return PictureValue(IconPicture(static_cast<TIcon>(icon))); }

// The window's button, as the layout has it.
const TControlLayout& ButtonLayout() {
    for (const TControlLayout& c : Unit1Layout().Controls)
        if (c.Kind == TControlKind::BitBtn) return c;
    throw Exception(texts::UnreadableLayout);
}

val Glyph(int index) {
    const TControlLayout& button = ButtonLayout();
    return PictureValue(ButtonGlyph(WindowPicture(button.Glyph), button.NumGlyphs, index));
}

// JSON text, written a field at a time: the layout goes to the page as one
// string that the page's JSON.parse reads, not as an object built property
// by property (hundreds of calls between the module and the page, which on
// a slow phone held the page's start for tens of milliseconds).
class TJsonWriter {
public:
    void Open(char bracket) { Separate(); Out += bracket; First = true; }
    void Close(char bracket) { Out += bracket; First = false; }
    void Key(const char* key) {
        Separate();
        Quote(key);
        Out += ':';
        First = true;
    }
    void String(std::string_view text) {
        Separate();
        Quote(text);
    }
    void Number(int n) { Separate(); Out += std::to_string(n); }
    void Bool(bool b) { Separate(); Out += b ? "true" : "false"; }
    template <typename T> void Field(const char* key, const T& value) {
        Key(key);
        if constexpr (std::is_same_v<T, bool>) Bool(value);
        else if constexpr (std::is_integral_v<T>) Number(value);
        else String(value);
    }
    std::string Out;

private:
    void Separate() {
        if (!First) Out += ',';
        First = false;
    }
    void Quote(std::string_view text) {
        Out += '"';
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                Out += '\\';
                Out += ch;
            } else if (byte < 0x20) {
                static const char Hex[] = "0123456789abcdef";
                Out += "\\u00";
                Out += Hex[byte >> 4];
                Out += Hex[byte & 0xF];
            } else {
                Out += ch;  // UTF-8 as it is
            }
        }
        Out += '"';
    }
    bool First = true;
};

// The layout as the page builds its elements from it, with the texts as the
// user sees them (default numbers with the decimal symbol in use, the hint
// each control shows). A control's kind is a TControlKind value; the page
// builds the element for it.
val Layout() {
    const TLayout& layout = Unit1Layout();
    TJsonWriter json;
    json.Open('{');
    json.Field("width", layout.Bounds.Width);
    json.Field("height", layout.Bounds.Height);
    json.Field("clientMinWidth", layout.ClientMinWidth());
    json.Field("clientMinHeight", layout.ClientMinHeight());
    json.Field("hintShowMs", HintShowMs);
    json.Field("hintHideMs", HintHideMs);
    json.Key("controls");
    json.Open('[');
    for (const TControlLayout& c : layout.Controls) {
        json.Open('{');
        json.Field("name", c.Name);
        json.Field("left", c.Bounds.Left);
        json.Field("top", c.Bounds.Top);
        json.Field("width", c.Bounds.Width);
        json.Field("height", c.Bounds.Height);
        json.Field("caption", c.Caption);
        json.Field("ownHint", c.Hint);
        json.Field("accessibleName", layout.AccessibleName(c.Name));
        json.Field("focusControl", c.FocusControl);
        json.Field("text", TForm1::DefaultText(c));
        json.Field("picture", c.Picture);
        json.Field("numGlyphs", c.NumGlyphs);
        json.Field("dragAutomatic", c.DragAutomatic);
        json.Field("checked", c.Checked);
        json.Field("colCount", c.ColCount);
        json.Field("rowCount", c.RowCount);
        json.Field("colWidth", c.DefaultColWidth);
        json.Close('}');
    }
    json.Close(']');
    // The window's own order (the layout's, then the icons), the one the page follows.
    json.Key("tabOrder");
    json.Open('[');
    for (const std::string& name : TForm1::TabOrder()) json.String(name);
    json.Close(']');
    json.Key("menu");
    json.Open('[');
    for (const TMenuItemLayout& item : layout.PopupControll) {
        json.Open('{');
        json.Field("name", item.Name);
        // The caption around its underlined letter, which chooses the item as `key`.
        const TAcceleratedCaption caption = SplitAccelerator(item.Caption);
        json.Field("before", caption.Before);
        json.Field("letter", caption.Letter);
        json.Field("after", caption.After);
        json.Field("key", caption.Key);
        json.Field("enabled", item.Enabled);
        json.Field("separator", item.Separator());
        json.Close('}');
    }
    json.Close(']');
    json.Close('}');
    val out = val::global("JSON").call<val>("parse", json.Out);
    // The kinds as embind's enum values, which the page compares with module.TControlKind's.
    val controls = out["controls"];
    for (std::size_t i = 0; i < layout.Controls.size(); ++i) controls[i].set("kind", layout.Controls[i].Kind);
    return out;
}

// The texts the page shows that are neither the layout's nor the window's
// captions and reports.
val Texts() {
    val out = val::object();
    out.set("menuName", std::string(texts::MenuName));
    out.set("reportOk", std::string(texts::ReportOk));
    out.set("sheetAllSelected", std::string(texts::SheetAllSelected));
    return out;
}

// Builds the window over the page's view. The decimal symbol comes first: the
// default texts show with it (an empty one, the browser's language not known, is ".").
void Open(val view, const std::string& decimalSeparator) {
    SetDecimalSeparator(decimalSeparator);
    Window.reset();
    View = std::make_unique<TJsView>(std::move(view));
    Window = std::make_unique<TWebForm1>(*View, [] { return emscripten_get_now(); });
}

void SetSeparator(const std::string& decimalSeparator) { SetDecimalSeparator(decimalSeparator); }

void Click(const std::string& control) { Window->Click(control); }
bool DragOver(const std::string& source, int x, int y, TDragState state) {
    return Window->DragOver(source, x, y, state);
}
void DragDrop(const std::string& source, int x, int y) { Window->DragDrop(source, x, y); }
bool IconKey(const std::string& icon, TPlacementKey key, bool shift) { return Window->IconKey(icon, key, shift); }
void IconFocusLost(const std::string& icon) { Window->IconFocusLost(icon); }
// Whether the simulation runs, as the button shows it (the page's tests ask).
bool Running() { return Window->Button().Running(); }
std::string FieldDescription() { return Window->Form->FieldDescription(); }
double Pump() { return Window->Pump(); }
double NextTickDue() { return Window->Ticks.NextDue(); }
double NextTickWake() { return Window->Ticks.NextWake(); }
double TickCount() { return static_cast<double>(Window->Ticks.TickCount()); }
bool EnterPressesButton(bool inSheet) { return Window->EnterPressesButton(inSheet); }
void UserPressed() { Application.UserPressed(); }
void UserReleased() { Application.UserReleased(); }
void ReportClosed() { Application.ReportClosed(); }
bool ReportOpen() { return Application.ReportOpen(); }
std::string Caption() { return Window->Window.Caption(); }
std::string HintFor(const std::string& control) { return Unit1Layout().HintFor(control); }
std::string ReportCopyText(const std::string& message, const std::string& selection) {
    return TApplication::ReportCopyText(message, selection);
}

bool CellEditable(int col, int row) { return Window->Sheet().Editable(col, row); }
bool EditCell(int col, int row, const std::string& text) { return Window->Sheet().Edit(col, row, text); }
std::string Cell(int col, int row) { return Window->Sheet().Cells(col, row); }

// Scenes: the text to save ("" after the report), the text the page's address
// keeps (never a report), and a scene opened from the address or a file. The
// page passes a file as its bytes (a Uint8Array, which embind copies into the
// string as they are), so that the reader checks their UTF-8 and reports them.
std::string SceneText() { return Window->SaveScene(); }
std::string AddressScene() { return Window->SceneForAddress(); }
void OpenScene(const std::string& text) { Window->OpenScene(text); }
void RefuseScene(double bytes) { Window->RefuseScene(bytes); }

// The sheet to and from a spreadsheet: the cells between two corners as the
// clipboard's two flavours ({ text, html }), and a spreadsheet's text pasted
// from a cell on (the window refuses what it must, with the report).
val CopyCells(int col0, int row0, int col1, int row1) {
    const TWebForm1::TCopiedCells copied = Window->CopyCells(col0, row0, col1, row1);
    val out = val::object();
    out.set("text", copied.Text);
    out.set("html", copied.Html);
    return out;
}
void PasteCells(int col, int row, const std::string& text) { Window->PasteCells(col, row, text); }

// What the page paints with the next frame: the field (its picture, or none),
// the drop marker over it and the sheet's rows, each with a version that
// tells whether it changed.
val Frame() {
    View->Painted();
    const TWebField& field = Window->Field();
    const TWebSheet& sheet = Window->Sheet();
    val frame = val::object();
    frame.set("fieldVersion", field.Version());
    frame.set("hasPicture", field.HasPicture());
    frame.set("fieldRepaint", field.Repaint());
    const std::vector<std::int32_t>& drawing = field.Drawing();
    frame.set("fieldDrawing", val(emscripten::typed_memory_view(drawing.size(), drawing.data())).call<val>("slice"));
    Window->Field().Painted();
    const TDropMarker& marker = field.DropMarker();
    val shown = val::object();
    shown.set("visible", marker.Visible);
    shown.set("x", marker.X);
    shown.set("y", marker.Y);
    shown.set("icon", static_cast<int>(marker.Icon));
    frame.set("marker", shown);
    frame.set("sheetVersion", sheet.Version());
    frame.set("rowCount", sheet.RowCount());
    return frame;
}

// The field's pixels, RGBA, as a view into the module's memory: valid until
// the module next runs.
val FieldPixels() {
    const std::vector<std::uint8_t>& rgba = Window->Field().Rgba();
    return val(emscripten::typed_memory_view(rgba.size(), rgba.data()));
}

// The texts of the sheet's rows shown, row by row.
val SheetTexts() {
    const TWebSheet& sheet = Window->Sheet();
    val rows = val::array();
    for (int r = 0; r < sheet.RowCount(); ++r) {
        val row = val::array();
        for (int c = 0; c < sheet.ColCount(); ++c) row.call<void>("push", sheet.Cells(c, r));
        rows.call<void>("push", row);
    }
    return rows;
}

int GlyphIndex(bool enabled, bool down) { return ButtonGlyphIndex(enabled, down, ButtonLayout().NumGlyphs); }

}  // namespace

EMSCRIPTEN_BINDINGS(torvik) {
    // Shared with the page by name; embind's enums reach it as objects whose
    // `value` is the number.
    emscripten::enum_<TControlKind>("TControlKind")
        .value("Image", TControlKind::Image)
        .value("Label", TControlKind::Label)
        .value("StringGrid", TControlKind::StringGrid)
        .value("BitBtn", TControlKind::BitBtn)
        .value("Edit", TControlKind::Edit)
        .value("CheckBox", TControlKind::CheckBox);
    emscripten::enum_<TDragState>("TDragState")
        .value("dsDragEnter", TDragState::dsDragEnter)
        .value("dsDragLeave", TDragState::dsDragLeave)
        .value("dsDragMove", TDragState::dsDragMove);
    emscripten::enum_<TPlacementKey>("TPlacementKey")
        .value("Enter", TPlacementKey::Enter)
        .value("Space", TPlacementKey::Space)
        .value("Escape", TPlacementKey::Escape)
        .value("Left", TPlacementKey::Left)
        .value("Right", TPlacementKey::Right)
        .value("Up", TPlacementKey::Up)
        .value("Down", TPlacementKey::Down);
    // frame().fieldDrawing: FieldOpLength numbers an operation, the first a TWebField::TOp.
    emscripten::enum_<TWebField::TOp>("FieldOp")
        .value("DiscardPicture", TWebField::DiscardPicture)
        .value("NewPicture", TWebField::NewPicture)
        .value("CopyIcon", TWebField::CopyIcon);
    emscripten::constant("FieldOpLength", TWebField::OpLength);
    emscripten::constant("SheetFixedCols", SheetFixedCols);
    emscripten::constant("SheetFixedRows", SheetFixedRows);
    emscripten::constant("SheetBorderGrip", SheetBorderGrip);
    emscripten::constant("SheetMinColWidth", SheetMinColWidth);
    emscripten::constant("SheetTextInset", SheetTextInset);
    emscripten::constant("TitleBarHeight", TitleBarHeight);
    emscripten::constant("WindowColor", CssColor(WindowColor));
    emscripten::constant("FieldColor", CssColor(FieldColor));
    emscripten::constant("SheetFrameMs", SheetFrameMs);
    emscripten::constant("NoTick", TWebTicker::NoTick);
    emscripten::constant("ApplicationIcon", std::string(ApplicationIcon));
    emscripten::constant("SceneMaxBytes", static_cast<double>(SceneMaxBytes));

    emscripten::function("layout", &Layout);
    emscripten::function("texts", &Texts);
    emscripten::function("picture", &Picture);
    emscripten::function("glyph", &Glyph);
    emscripten::function("fieldIcon", &FieldIcon);
    emscripten::function("glyphIndex", &GlyphIndex);
    emscripten::function("open", &Open);
    emscripten::function("setDecimalSeparator", &SetSeparator);
    emscripten::function("click", &Click);
    emscripten::function("dragOver", &DragOver);
    emscripten::function("dragDrop", &DragDrop);
    emscripten::function("iconKey", &IconKey);
    emscripten::function("iconFocusLost", &IconFocusLost);
    emscripten::function("running", &Running);
    emscripten::function("fieldDescription", &FieldDescription);
    emscripten::function("pump", &Pump);
    emscripten::function("nextTickDue", &NextTickDue);
    emscripten::function("nextTickWake", &NextTickWake);
    emscripten::function("tickCount", &TickCount);
    emscripten::function("enterPressesButton", &EnterPressesButton);
    emscripten::function("userPressed", &UserPressed);
    emscripten::function("userReleased", &UserReleased);
    emscripten::function("reportClosed", &ReportClosed);
    emscripten::function("reportOpen", &ReportOpen);
    emscripten::function("caption", &Caption);
    emscripten::function("hintFor", &HintFor);
    emscripten::function("reportCopyText", &ReportCopyText);
    emscripten::function("fittedLetterSpacing", &FittedLetterSpacing);
    emscripten::function("sheetFixedCell", &SheetFixedCell);
    emscripten::function("sheetFittedColWidth", &SheetFittedColWidth);
    emscripten::function("cellEditable", &CellEditable);
    emscripten::function("editCell", &EditCell);
    emscripten::function("cell", &Cell);
    emscripten::function("frame", &Frame);
    emscripten::function("fieldPixels", &FieldPixels);
    emscripten::function("sheetTexts", &SheetTexts);
    emscripten::function("sceneText", &SceneText);
    emscripten::function("addressScene", &AddressScene);
    emscripten::function("openScene", &OpenScene);
    emscripten::function("refuseScene", &RefuseScene);
    emscripten::function("copyCells", &CopyCells);
    emscripten::function("pasteCells", &PasteCells);
}
