/*
 * Decodes the compiled-in XPM texts into pixel arrays and derives other pictures from them.
 * WindowPicture decodes all four pictures at its first call and then hands out references to them;
 * IconPicture goes through it with the name the layout gives. ButtonGlyph and EnlargedPicture
 * leave their source alone and build a new picture. In all of them a pixel of 0 is transparent.
 */
#include "pictures.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "errors.h"
#include "texts.h"
#include "layout.h"

namespace {
#include "electron.xpm"
#include "glyphs.xpm"
#include "positron.xpm"
#include "torvik.xpm"
}  // namespace

// The strings come in a fixed order: the header, one entry for each colour, then one string for
// each row of pixels.
TPicture DecodeXpm(const char* const* xpm) {
    std::istringstream header(xpm[0]);
    int width = 0, height = 0, colours = 0, perPixel = 0;
    header >> width >> height >> colours >> perPixel;
    if (!header || perPixel != 1 || width <= 0 || height <= 0 || colours <= 0)
        throw Exception(texts::XpmNotOneCharacterPerPixel);
    std::array<std::uint32_t, 256> palette{};
    std::array<bool, 256> known{};
    for (int i = 1; i <= colours; ++i) {
        const std::string entry = xpm[i];
        const std::size_t c = entry.find(" c ");
        // An entry such as "X c #FF0000" has its key at 0, " c " at 1 and the colour from 4. The
        // key may itself be a space, as the search still finds " c " at 1.
        if (entry.size() < 5 || c != 1) throw Exception(texts::Fill(texts::XpmBadColourEntry, {entry}));
        const std::string colour = entry.substr(4);
        const auto key = static_cast<unsigned char>(entry[0]);
        if (colour == "None")
            palette[key] = 0;
        else if (colour.size() == 7 && colour[0] == '#')
            palette[key] = 0xFF000000u | static_cast<std::uint32_t>(std::strtoul(colour.c_str() + 1, nullptr, 16));
        else
            throw Exception(texts::Fill(texts::XpmBadColour, {colour}));
        // The palette alone cannot tell an undefined key from "None", as both are 0, so defined
        // keys are marked separately.
        known[key] = true;
    }
    TPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        // Rows follow the header and the colour entries: with 3 colours, row 0 is string 4.
        const std::string_view row = xpm[1 + colours + y];
        if (static_cast<int>(row.size()) != width) throw Exception(texts::XpmRowWidth);
        for (char ch : row) {
            const auto key = static_cast<unsigned char>(ch);
            if (!known[key]) throw Exception(texts::XpmPixelWithoutColour);
            picture.Pixels.push_back(palette[key]);
        }
    }
    return picture;
}

// The pictures are static, so the references stay valid until the program ends.
const TPicture& WindowPicture(std::string_view name) {
    static const TPicture positron = DecodeXpm(positron_xpm);
    static const TPicture electron = DecodeXpm(electron_xpm);
    static const TPicture glyphs = DecodeXpm(glyphs_xpm);
    static const TPicture icon = DecodeXpm(torvik_xpm);
    if (name == "positron.xpm") return positron;
    if (name == "electron.xpm") return electron;
    if (name == "glyphs.xpm") return glyphs;
    if (name == "torvik.xpm") return icon;
    throw Exception(texts::UnreadablePicture + std::string(name));
}

const TPicture& IconPicture(TIcon icon) {
    return WindowPicture(Unit1Layout().Control(icon == TIcon::Positron ? "Image1" : "Image2").Picture);
}

// Disabled goes before held down. With 2 glyphs a held button shows glyph 0, as the strip has no
// third.
int ButtonGlyphIndex(bool enabled, bool down, int numGlyphs) {
    if (!enabled) return numGlyphs > 1 ? 1 : 0;
    if (down) return numGlyphs > 2 ? 2 : 0;
    return 0;
}

TPicture ButtonGlyph(const TPicture& strip, int numGlyphs, int index) {
    numGlyphs = std::max(1, numGlyphs);
    // The height is checked here because the bottom-left pixel is read below, and an empty strip
    // has none.
    if (index < 0 || index >= numGlyphs || strip.Height == 0) throw Exception(texts::MissingGlyph);
    TPicture glyph;
    glyph.Width = strip.Width / numGlyphs;
    glyph.Height = strip.Height;
    glyph.Pixels.reserve(static_cast<std::size_t>(glyph.Width * glyph.Height));
    // Taken once from the whole strip, not from the chosen glyph, so every glyph of a strip loses
    // the same colour.
    const std::uint32_t transparent = strip.Pixel(0, strip.Height - 1);
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x) {
            // Glyphs stand side by side: in a strip 32 wide with 2 glyphs, glyph 1 starts at
            // column 16.
            const std::uint32_t argb = strip.Pixel(index * glyph.Width + x, y);
            glyph.Pixels.push_back(argb == transparent ? 0u : argb);
        }
    return glyph;
}

TPicture EnlargedPicture(const TPicture& picture, int size, std::uint32_t background) {
    TPicture out;
    out.Width = out.Height = std::max(0, size);
    out.Pixels.assign(static_cast<std::size_t>(out.Width) * out.Height, background);
    if (picture.Width <= 0 || picture.Height <= 0) return out;
    // Whole-number division keeps the blocks square: a 16×16 picture at size 100 gets a factor of
    // 6, fills 96 pixels and starts at 2. A size below the picture's longer side gives 0, and the
    // background alone is returned.
    const int k = out.Width / std::max(picture.Width, picture.Height);
    if (k == 0) return out;
    const int left = (out.Width - picture.Width * k) / 2, top = (out.Height - picture.Height * k) / 2;
    for (int y = 0; y < picture.Height * k; ++y)
        for (int x = 0; x < picture.Width * k; ++x) {
            const std::uint32_t argb = picture.Pixel(x / k, y / k);
            // The top byte is the alpha; where it is 0, the background already there stays.
            if (argb >> 24) out.Pixels[static_cast<std::size_t>((top + y) * out.Width + left + x)] = argb;
        }
    return out;
}
