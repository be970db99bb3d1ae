// How the window looks where the front end draws it itself: its colours, the
// title bar the page draws, and how a default text is fitted into its field.
// The desktop takes the rest of its look from the system's style.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

// A new picture of the field is white (0xAARRGGBB), before any particle is copied onto it.
constexpr std::uint32_t FieldColor = 0xFFFFFFFF;

// The window's colour, the button face (clBtnFace), as the page draws it; the
// desktop takes its style's.
constexpr std::uint32_t WindowColor = 0xFFF0F0F0;

// The page's colour around the window, the desktop's as the page shows it:
// the home-screen app's background while it starts (its manifest).
constexpr std::uint32_t PageColor = 0xFF3A6EA5;

// An opaque colour (0xAARRGGBB) as the page's style writes it: "#rrggbb".
inline std::string CssColor(std::uint32_t argb) {
    static const char digits[] = "0123456789abcdef";
    std::string css = "#";
    for (int shift = 20; shift >= 0; shift -= 4) css += digits[(argb >> shift) & 0xF];
    return css;
}

// A line's style, as both front ends draw it: the desktop with its pen's
// style, the page with a border's (CssLineStyle).
enum class TLineStyle { Solid, Dotted };

inline const char* CssLineStyle(TLineStyle style) { return style == TLineStyle::Dotted ? "dotted" : "solid"; }

// The drop marker: where a particle carried from the keyboard would land, its
// picture faint (this opaque) in a frame a pixel wide, a pixel outside the
// picture, of this colour (0xAARRGGBB, opaque) and line style.
constexpr double DropMarkerOpacity = 0.6;
constexpr std::uint32_t DropMarkerColor = 0xFF000000;
constexpr TLineStyle DropMarkerLine = TLineStyle::Dotted;

// The page draws the window's title bar itself, this high (px); the layout's
// outer height includes it.
constexpr int TitleBarHeight = 22;

// The letter spacing (px, 0 for none) that fits a default text into its
// input field at the designed size: where the face's digits are wider than
// the layout was drawn for, the letters move closer together just enough
// (rounded down to a tenth of a pixel), by a pixel at the most. `room` and
// `need` are the field's free width and the text's width (px), `length` the
// text's length in UTF-16 code units, as both front ends count letters.
inline double FittedLetterSpacing(double room, double need, int length) {
    if (length <= 0 || need <= room) return 0;
    return std::max(-1.0, std::floor((room - need) / length * 10) / 10);
}
