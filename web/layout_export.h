// What the page builds the window from, as the module gives it: the layout,
// the texts that are neither the layout's nor the window's, and the pictures.
#pragma once

#include <emscripten/val.h>

#include <string>

namespace page {

// The layout as the page builds its elements from it: a JavaScript object of
// the window, its controls, tab order and pop-up menu.
emscripten::val Layout();
// The texts the page shows that are neither the layout's nor the window's
// captions and reports.
emscripten::val Texts();

// A picture of the window ({ width, height, rgba }): one the layout names, the
// icon the field draws for a TIcon, and the button's glyph at an index, and
// which index shows for the button's state.
emscripten::val Picture(const std::string& name);
// The application's icon for the home screen (web/tools/finish_site.mjs):
// enlarged by whole pixels to size × size, on the window's colour.
emscripten::val HomeScreenIcon(int size);
emscripten::val FieldIcon(int icon);
emscripten::val Glyph(int index);
int GlyphIndex(bool enabled, bool down);

}  // namespace page
