// The window's pictures, read from their XPM text (resources/*.xpm), which is
// C source and is compiled in: the positron and electron icons, the button's
// glyph strip and the application icon. Every front end draws these pixels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "controls.h"  // TIcon

struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;  // 0xAARRGGBB, row by row from the top; "None" is 0

    std::uint32_t Pixel(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
};

// An XPM image with one character per pixel and "#RRGGBB" or "None" colours.
// Throws Exception for anything else.
TPicture DecodeXpm(const char* const* xpm);

// A picture of the window by the file name the layout gives ("positron.xpm",
// "electron.xpm", "glyphs.xpm", "torvik.xpm"); throws Exception for others.
const TPicture& WindowPicture(std::string_view name);

// A picture enlarged by whole pixels to `size` × `size`: each pixel a square
// block of the largest whole factor that fits (nearest neighbour, no
// smoothing, so that the small icons keep their hard edges), centred.
// Where the picture is transparent (alpha 0), and around it, `background`
// (0xAARRGGBB; 0, transparent, by default). The desktop's icons in their sizes
// (packaging/xpm2png.cpp) and the page's home-screen icons
// (web/tools/finish_site.mjs) are drawn so.
TPicture EnlargedPicture(const TPicture& picture, int size, std::uint32_t background = 0);

// The application's icon: the window's, the title bar's and the home screen's.
constexpr char ApplicationIcon[] = "torvik.xpm";

// The picture a particle of a kind is drawn with on the field: the one its
// icon below the field shows (Image1 the positron, Image2 the electron).
const TPicture& IconPicture(TIcon icon);

// The glyph the start/stop button shows: 0 normally, 1 while it is disabled,
// 2 while it is held down; a strip with fewer glyphs shows its first instead.
int ButtonGlyphIndex(bool enabled, bool down, int numGlyphs);

// One glyph of a strip of `numGlyphs` side by side, with the strip's
// bottom-left colour made transparent (0) wherever it occurs, as a button
// shows its glyph. Throws Exception for an index outside the strip.
TPicture ButtonGlyph(const TPicture& strip, int numGlyphs, int index);
