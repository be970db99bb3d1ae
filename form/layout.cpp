/*
 * Answers the front ends' questions about the layout by searching its list of controls, and does
 * two small computations on captions and window bounds. A lookup by name takes the first control
 * that matches; Control throws when there is none, while HintFor and DragSource have an answer for
 * unknown names too. AccessibleName builds on both Control and HintFor.
 */
#include "layout.h"

#include <algorithm>

#include "errors.h"
#include "texts.h"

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

// Tries a label that points to the control first, then the control's own caption, then its hint.
std::string TLayout::AccessibleName(std::string_view name) const {
    for (const TControlLayout& label : Controls)
        if (label.Kind == TControlKind::Label && label.FocusControl == name) return label.Caption;
    const TControlLayout& c = Control(name);
    if (!c.Caption.empty()) return c.Caption;
    const std::string& hint = HintFor(name);
    // Without the colon find gives npos, and substr then takes the whole hint.
    return hint.substr(0, hint.find("："));
}

namespace {

// The furthest edge of the controls: Left + Width or Top + Height.
int FurthestEdge(const std::vector<TControlLayout>& controls, int TBounds::*start, int TBounds::*size) {
    // Starting from 0 makes a layout without controls need no room.
    int edge = 0;
    for (const TControlLayout& c : controls) edge = std::max(edge, c.Bounds.*start + c.Bounds.*size);
    return edge;
}

}  // namespace

int TLayout::ClientMinWidth() const { return FurthestEdge(Controls, &TBounds::Left, &TBounds::Width); }

int TLayout::ClientMinHeight() const { return FurthestEdge(Controls, &TBounds::Top, &TBounds::Height); }

bool TLayout::DragSource(std::string_view name) const {
    for (const TControlLayout& c : Controls)
        if (c.Name == name) return c.DragAutomatic;
    return false;
}

TAcceleratedCaption SplitAccelerator(std::string_view caption) {
    const std::size_t amp = caption.find('&');
    // An "&" at the very end has no letter to mark, so the caption stays as it is, "&" included.
    if (amp == std::string_view::npos || amp + 1 >= caption.size()) return {std::string(caption), {}, {}, {}};
    // The letter is one character, however many bytes UTF-8 takes for it.
    std::size_t end = amp + 2;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
    TAcceleratedCaption out{std::string(caption.substr(0, amp)), std::string(caption.substr(amp + 1, end - amp - 1)),
                            std::string(caption.substr(end)), {}};
    // Only A to Z change; the bytes of a longer UTF-8 letter pass through as they are.
    for (char c : out.Letter) out.Key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

TBounds KeepOnScreen(const TBounds& outer, const TBounds& area) {
    const auto place = [](int at, int size, int areaAt, int areaSize) {
        // The order matters for a window larger than the area: with size 500 on an area from 0 to
        // 400, this gives at most -100, and the next line brings it back to 0.
        at = std::min(at, areaAt + areaSize - size);  // the far edge on the area
        return std::max(at, areaAt);                   // the near edge before all
    };
    return {place(outer.Left, outer.Width, area.Left, area.Width), place(outer.Top, outer.Height, area.Top, area.Height),
            outer.Width, outer.Height};
}
