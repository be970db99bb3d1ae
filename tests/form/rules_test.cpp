// The window's rules that every front end follows as they stand here: which
// glyph the button shows and how it is cut, which picture a particle is drawn
// with, which sheet cells take typed text, the hints and the names that
// assistive technology reads.
#include <gtest/gtest.h>

#include "errors.h"
#include "layout.h"
#include "particle.h"
#include "pictures.h"
#include "sheet.h"

namespace {

TEST(ButtonGlyph, TheStateChoosesTheGlyphAStripHas) {
    struct Case {
        bool enabled, down;
        int numGlyphs, glyph;
    };
    const Case cases[] = {
        // enabled down  glyphs  shown
        {true,    false, 4,      0},
        {false,   false, 4,      1},
        {true,    true,  4,      2},
        {false,   true,  4,      1},  // a disabled button is never down
        {true,    true,  2,      0},  // no pressed glyph: the first
        {false,   false, 2,      1},
        {false,   false, 1,      0},  // no disabled glyph: the first
        {true,    true,  1,      0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonGlyphIndex(c.enabled, c.down, c.numGlyphs), c.glyph)
            << c.enabled << c.down << " of " << c.numGlyphs;
}

TEST(ButtonGlyph, IsCutFromTheStripWithItsBottomLeftColourTransparent) {
    const TPicture& strip = WindowPicture(Unit1Layout().Control("BitBtn1").Glyph);
    const TPicture play = ButtonGlyph(strip, 4, 0);
    ASSERT_EQ(play.Width, 16);
    ASSERT_EQ(play.Height, 16);
    EXPECT_EQ(play.Pixel(0, 7), 0u) << "white, the strip's bottom-left colour";
    EXPECT_EQ(play.Pixel(1, 7), 0xFF000000u) << "the play sign";
    const TPicture pause = ButtonGlyph(strip, 4, 2);
    EXPECT_EQ(pause.Pixel(2, 0), strip.Pixel(2 * 16 + 2, 0)) << "the pause sign's bars, from the third glyph";
    EXPECT_EQ(pause.Pixel(7, 0), 0u);

    // Every pixel of the bottom-left colour goes, wherever it stands, and no other.
    const TPicture mixed{2, 2, {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFF112233u}};
    const TPicture cut = ButtonGlyph(mixed, 2, 1);
    EXPECT_EQ(cut.Pixels, (std::vector<std::uint32_t>{0xFF445566u, 0xFF112233u}))
        << "the colour of the strip's bottom-left pixel (0xFF778899), not the glyph's own";
    EXPECT_EQ(ButtonGlyph(mixed, 1, 0).Pixels, (std::vector<std::uint32_t>{0xFF112233u, 0xFF445566u, 0u, 0xFF112233u}));

    for (int index : {-1, 4}) EXPECT_THROW(ButtonGlyph(strip, 4, index), Exception) << index;
}

TEST(IconPicture, AParticleIsDrawnWithItsIconsPicture) {
    const TLayout& layout = Unit1Layout();
    EXPECT_EQ(&IconPicture(TIcon::Positron), &WindowPicture(layout.Control("Image1").Picture));
    EXPECT_EQ(&IconPicture(TIcon::Electron), &WindowPicture(layout.Control("Image2").Picture));
    EXPECT_EQ(IconPicture(TIcon::Positron).Pixel(7, 7), 0xFFFFFF00u) << "the yellow face";
    EXPECT_EQ(IconPicture(TIcon::Electron).Pixel(7, 7), 0xFF00FFFFu) << "the cyan face";
}

TEST(Sheet, OnlyValueCellsOfTheRowsShownTakeTextWhileEnabled) {
    struct Case {
        int col, row, rowCount;
        bool enabled, editable;
    };
    const Case cases[] = {
        // col        row rows enabled editable
        {colX,        1,  2,   true,   true},
        {colMass,     1,  2,   true,   true},
        {colMass,     8,  9,   true,   true},   // the eighth particle's row
        {colLabel,    1,  2,   true,   false},  // the row's label
        {colX,        0,  2,   true,   false},  // the header row
        {colX,        2,  2,   true,   false},  // a row not shown
        {SheetColCount, 1, 2,  true,   false},  // beyond the last column
        {-1,          1,  2,   true,   false},
        {colX,        1,  2,   false,  false},  // locked while running
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetCellEditable(c.col, c.row, c.rowCount, c.enabled), c.editable)
            << "col " << c.col << " row " << c.row << " of " << c.rowCount << (c.enabled ? "" : " locked");
    EXPECT_EQ(Unit1Layout().Control("StringGrid1").ColCount, SheetColCount) << "the layout's sheet has the columns";
}

// The walls the particles stop at are the field's size less an icon's: a
// field made larger or smaller in the layout needs FieldMaxX and FieldMaxY too.
TEST(Layout, TheWallsFollowTheFieldAndTheIcon) {
    const TControlLayout& field = Unit1Layout().Control("Image3");
    const TPicture& icon = IconPicture(TIcon::Positron);
    EXPECT_EQ(Extended(field.Bounds.Width - icon.Width), FieldMaxX);
    EXPECT_EQ(Extended(field.Bounds.Height - icon.Height), FieldMaxY);
}

TEST(Layout, HintsAndNamesForAssistiveTechnology) {
    const TLayout& layout = Unit1Layout();
    EXPECT_EQ(layout.HintFor("Edit2"), "再描画までの間隔、計算時にも使用");
    EXPECT_EQ(layout.HintFor("Label1"), layout.Hint) << "a label has no hint of its own";
    EXPECT_EQ(layout.HintFor("Form1"), layout.Hint);

    struct Case {
        const char* control;
        const char* name;
    };
    const Case cases[] = {
        // control          name: the label naming it, its caption, or its hint up to "："
        {"Edit1",           "静電気力定数 k0"},
        {"Edit2",           "分割時間単位 dt [s]"},
        {"Label1",          "静電気力定数 k0"},
        {"drawLocus",       "軌跡を表示する"},
        {"Image1",          "陽電子"},
        {"Image2",          "電子"},
        {"Image3",          "ここに電子をドラッグ&ドロップしてください"},
        {"BitBtn1",         "ボタンを押すとシミュレートが開始/停止します"},
        {"StringGrid1",     "計算に使う数値です"},
    };
    for (const Case& c : cases) EXPECT_EQ(layout.AccessibleName(c.control), c.name) << c.control;
    EXPECT_EQ(layout.Control("Label2").FocusControl, "Edit2");
}

TEST(Layout, KnowsEachControlsKindAndRefusesAnUnknownOne) {
    const TLayout& layout = Unit1Layout();
    EXPECT_EQ(layout.Control("Image3").Kind, TControlKind::Image);
    EXPECT_EQ(layout.Control("Label1").Kind, TControlKind::Label);
    EXPECT_EQ(layout.Control("StringGrid1").Kind, TControlKind::StringGrid);
    EXPECT_EQ(layout.Control("BitBtn1").Kind, TControlKind::BitBtn);
    EXPECT_EQ(layout.Control("Edit2").Kind, TControlKind::Edit);
    EXPECT_EQ(layout.Control("ArrowREqualZero").Kind, TControlKind::CheckBox);
    const char* const unknown = R"({"Form1": {"Left": 0, "Top": 0, "Width": 1, "Height": 1, "Font": {}},
        "Controls": [{"Name": "Shape1", "Class": "TShape", "Left": 0, "Top": 0, "Width": 1, "Height": 1}]})";
    EXPECT_THROW(ReadLayout(unknown), Exception);
}

}  // namespace
