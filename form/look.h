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

// An opaque colour (0xAARRGGBB) as the page's style writes it: "#rrggbb".
inline std::string CssColor(std::uint32_t argb) {
    static const char digits[] = "0123456789abcdef";
    std::string css = "#";
    for (int shift = 20; shift >= 0; shift -= 4) css += digits[(argb >> shift) & 0xF];
    return css;
}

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
