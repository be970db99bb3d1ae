#include "layout.h"

#include <algorithm>

#include "errors.h"
#include "texts.h"
#include "json.h"
#include "unit1_layout.h"  // LayoutJson: resources/unit1.json

namespace {

TBounds ReadBounds(const TJson& o) {
    return {o["Left"].Int(), o["Top"].Int(), o["Width"].Int(), o["Height"].Int()};
}

TControlKind ReadKind(const std::string& className) {
    static const struct {
        const char* name;
        TControlKind kind;
    } kinds[] = {{"TImage", TControlKind::Image},   {"TLabel", TControlKind::Label},
                 {"TStringGrid", TControlKind::StringGrid}, {"TBitBtn", TControlKind::BitBtn},
                 {"TEdit", TControlKind::Edit},     {"TCheckBox", TControlKind::CheckBox}};
    for (const auto& k : kinds)
        if (className == k.name) return k.kind;
    throw Exception(texts::UnknownControlKind + className);
}

}  // namespace

const TControlLayout& TLayout::Control(std::string_view name) const {
    for (const TControlLayout& c : Controls)
        if (c.Name == name) return c;
    throw Exception(texts::MissingControl + std::string(name));
}

const std::string& TLayout::HintFor(std::string_view name) const {
    for (const TControlLayout& c : Controls)
        if (c.Name == name && !c.Hint.empty()) return c.Hint;
    return Hint;
}

std::string TLayout::AccessibleName(std::string_view name) const {
    for (const TControlLayout& label : Controls)
        if (label.Kind == TControlKind::Label && label.FocusControl == name) return label.Caption;
    const TControlLayout& c = Control(name);
    if (!c.Caption.empty()) return c.Caption;
    const std::string& hint = HintFor(name);
    return hint.substr(0, hint.find("："));
}

bool TLayout::DragSource(std::string_view name) const {
    for (const TControlLayout& c : Controls)
        if (c.Name == name) return c.DragAutomatic;
    return false;
}

TAcceleratedCaption SplitAccelerator(std::string_view caption) {
    const std::size_t amp = caption.find('&');
    if (amp == std::string_view::npos || amp + 1 >= caption.size()) return {std::string(caption), {}, {}, {}};
    // The letter is one character, however many bytes UTF-8 takes for it.
    std::size_t end = amp + 2;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
    TAcceleratedCaption out{std::string(caption.substr(0, amp)), std::string(caption.substr(amp + 1, end - amp - 1)),
                            std::string(caption.substr(end)), {}};
    for (char c : out.Letter) out.Key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

TBounds KeepOnScreen(const TBounds& outer, const TBounds& area) {
    const auto place = [](int at, int size, int areaAt, int areaSize) {
        at = std::min(at, areaAt + areaSize - size);  // the far edge on the area
        return std::max(at, areaAt);                   // the near edge before all
    };
    return {place(outer.Left, outer.Width, area.Left, area.Width), place(outer.Top, outer.Height, area.Top, area.Height),
            outer.Width, outer.Height};
}

TLayout ReadLayout(std::string_view json) {
    const TJson root = TJson::Parse(json);
    const TJson& form = root["Form1"];
    if (form.Kind() != TJson::TKind::Object) throw Exception(texts::UnreadableLayout);
    TLayout layout;
    layout.Bounds = ReadBounds(form);
    layout.Caption = form["Caption"].String();
    layout.FontName = form["Font"]["Name"].String();
    layout.FontHeight = -form["Font"]["Height"].Int();
    layout.Hint = form["Hint"].String();
    for (const TJson& c : root["Controls"].Array()) {
        TControlLayout control;
        control.Name = c["Name"].String();
        control.Kind = ReadKind(c["Class"].String());
        control.FocusControl = c["FocusControl"].String();
        control.Bounds = ReadBounds(c);
        control.Caption = c["Caption"].String();
        control.Hint = c["Hint"].String();
        control.Text = c["Text"].String();
        control.Picture = c["Picture"].String();
        control.Glyph = c["Glyph"].String();
        control.NumGlyphs = c["NumGlyphs"].Int(1);
        control.DragAutomatic = c["DragMode"].String() == "dmAutomatic";
        control.Default = c["Default"].Bool();
        control.Checked = c["Checked"].Bool();
        control.ColCount = c["ColCount"].Int();
        control.RowCount = c["RowCount"].Int();
        control.DefaultColWidth = c["DefaultColWidth"].Int();
        control.DefaultRowHeight = c["DefaultRowHeight"].Int();
        layout.Controls.push_back(std::move(control));
    }
    for (const TJson& name : root["TabOrder"].Array()) layout.TabOrder.push_back(name.String());
    layout.Timer1Enabled = root["Timer1"]["Enabled"].Bool();
    for (const TJson& item : root["PopupControll"].Array())
        layout.PopupControll.push_back({item["Name"].String(), item["Caption"].String(), item["Enabled"].Bool(true)});
    if (layout.Controls.empty()) throw Exception(texts::UnreadableLayout);
    return layout;
}

const TLayout& Unit1Layout() {
    static const TLayout layout = ReadLayout(LayoutJson);
    return layout;
}
