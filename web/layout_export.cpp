#include "layout_export.h"

#include <emscripten/val.h>

#include <cstdint>
#include <vector>

#include "errors.h"
#include "layout.h"
#include "look.h"
#include "numbertext.h"
#include "pictures.h"
#include "texts.h"
#include "twebform1.h"
#include "unit1.h"

using emscripten::val;

namespace {

val Bytes(const std::vector<std::uint8_t>& bytes) {
    // A copy the page owns: a view into the module's memory would move when it grows.
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

val PictureValue(const TPicture& picture) {
    val out = val::object();
    out.set("width", picture.Width);
    out.set("height", picture.Height);
    out.set("rgba", Bytes(TWebForm1::Rgba(picture)));
    return out;
}

// The window's button, as the layout has it.
const TControlLayout& ButtonLayout() {
    for (const TControlLayout& c : Unit1Layout().Controls)
        if (c.Kind == TControlKind::BitBtn) return c;
    throw Exception(texts::UnreadableLayout);
}

// A control with the texts as the user sees them (the default number with the
// decimal symbol in use, the name assistive technology gives it). Its kind is
// a TControlKind value (embind's enum value, which the page compares with
// module.TControlKind's); the page builds the element for it.
val ControlValue(const TLayout& layout, const TControlLayout& c) {
    val out = val::object();
    out.set("name", c.Name);
    out.set("kind", c.Kind);
    out.set("left", c.Bounds.Left);
    out.set("top", c.Bounds.Top);
    out.set("width", c.Bounds.Width);
    out.set("height", c.Bounds.Height);
    out.set("caption", c.Caption);
    out.set("ownHint", c.Hint);
    out.set("accessibleName", layout.AccessibleName(c.Name));
    out.set("focusControl", c.FocusControl);
    out.set("text", TForm1::DefaultText(c));
    out.set("picture", c.Picture);
    out.set("numGlyphs", c.NumGlyphs);
    out.set("dragAutomatic", c.DragAutomatic);
    out.set("checked", c.Checked);
    out.set("colCount", c.ColCount);
    out.set("rowCount", c.RowCount);
    out.set("colWidth", c.DefaultColWidth);
    out.set("rowHeight", c.DefaultRowHeight);
    return out;
}

// A menu item: its caption around its underlined letter, which chooses the
// item as `key`.
val MenuItemValue(const TMenuItemLayout& item) {
    const TAcceleratedCaption caption = SplitAccelerator(item.Caption);
    val out = val::object();
    out.set("name", item.Name);
    out.set("before", caption.Before);
    out.set("letter", caption.Letter);
    out.set("after", caption.After);
    out.set("key", caption.Key);
    out.set("enabled", item.Enabled);
    out.set("separator", item.Separator());
    return out;
}

}  // namespace

namespace page {

val Layout() {
    const TLayout& layout = Unit1Layout();
    val out = val::object();
    out.set("width", layout.Bounds.Width);
    out.set("height", layout.Bounds.Height);
    out.set("clientMinWidth", layout.ClientMinWidth());
    out.set("clientMinHeight", layout.ClientMinHeight());
    out.set("hintShowMs", HintShowMs);
    out.set("hintHideMs", HintHideMs);
    val controls = val::array();
    for (const TControlLayout& c : layout.Controls) controls.call<void>("push", ControlValue(layout, c));
    out.set("controls", controls);
    // The window's own order (the layout's, then the icons), the one the page follows.
    out.set("tabOrder", val::array(TForm1::TabOrder()));
    val menu = val::array();
    for (const TMenuItemLayout& item : layout.PopupControll) menu.call<void>("push", MenuItemValue(item));
    out.set("menu", menu);
    return out;
}

val Texts() {
    val out = val::object();
    out.set("menuName", std::string(texts::MenuName));
    out.set("reportOk", std::string(texts::ReportOk));
    out.set("sheetAllSelected", std::string(texts::SheetAllSelected));
    return out;
}

val Picture(const std::string& name) { return PictureValue(WindowPicture(name)); }

val HomeScreenIcon(int size) { return PictureValue(EnlargedPicture(WindowPicture(ApplicationIcon), size, WindowColor)); }

// The icon the field draws for a TIcon (the drawing list's fourth number).
val FieldIcon(int icon) { return PictureValue(IconPicture(static_cast<TIcon>(icon))); }

val Glyph(int index) {
    const TControlLayout& button = ButtonLayout();
    return PictureValue(ButtonGlyph(WindowPicture(button.Glyph), button.NumGlyphs, index));
}

int GlyphIndex(bool enabled, bool down) { return ButtonGlyphIndex(enabled, down, ButtonLayout().NumGlyphs); }

}  // namespace page
