// The window's rules that every front end follows as they stand here: which
// glyph the button shows and how it is cut, which picture a particle is drawn
// with, which sheet cells take typed text and how wide a fitted column is, the
// hints and the names that assistive technology reads, what the caption
// announces, the menu's accelerators, which drags reach the field, how a
// default text is fitted and what Ctrl+C copies from a report.
#include <gtest/gtest.h>

#include "errors.h"
#include "layout.h"
#include "look.h"
#include "particle.h"
#include "pictures.h"
#include "sheet.h"
#include "tapplication.h"
#include "unit1.h"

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

TEST(Sheet, TheHeaderRowAndTheLabelColumnAreFixed) {
    EXPECT_TRUE(SheetFixedCell(colLabel, 0));
    EXPECT_TRUE(SheetFixedCell(colMass, 0)) << "a header";
    EXPECT_TRUE(SheetFixedCell(colLabel, 8)) << "a row's label";
    EXPECT_FALSE(SheetFixedCell(colX, 1));
    EXPECT_FALSE(SheetFixedCell(colMass, 8));
}

TEST(Sheet, AFittedColumnTakesItsWidestTextWithTheInsetAndTwoPixelsToSpare) {
    EXPECT_EQ(SheetFittedColWidth(0), SheetMinColWidth) << "an empty column";
    EXPECT_EQ(SheetFittedColWidth(1), 5);
    EXPECT_EQ(SheetFittedColWidth(46), 50) << "the layout's width for a 46-px text";
    EXPECT_EQ(SheetFittedColWidth(-10), SheetMinColWidth) << "never narrower than the least width";
}

TEST(Look, ACssColourIsTheRgbDigitsInLowerCaseWithoutTheAlpha) {
    struct Case {
        std::uint32_t argb;
        const char* css;
    };
    const Case cases[] = {
        {0xFFFFFFFF, "#ffffff"}, {0xFFF0F0F0, "#f0f0f0"}, {0xFF000000, "#000000"},
        {0xFF12AB0F, "#12ab0f"}, {0x80123456, "#123456"}, {0x00FEDCBA, "#fedcba"},
    };
    for (const Case& c : cases) EXPECT_EQ(CssColor(c.argb), c.css) << std::hex << c.argb;
}

TEST(Look, ADefaultTextTooWideMovesItsLettersCloserByTenthsAndAPixelAtTheMost) {
    struct Case {
        double room, need;
        int length;
        double spacing;
    };
    const Case cases[] = {
        // room  need   length spacing
        {117,    117,   16,    0},     // fits exactly
        {117,    90,    16,    0},     // room to spare
        {117,    120,   0,     0},     // no text
        {117,    120,   16,    -0.2},  // 3 px over 16 letters: -0.1875, down to -0.2
        {117,    118.6, 16,    -0.1},  // -0.1 exactly
        {117,    125,   16,    -0.5},
        {117,    200,   16,    -1},    // at most a pixel closer
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FittedLetterSpacing(c.room, c.need, c.length), c.spacing)
            << c.room << " px for " << c.need << " px in " << c.length << " letters";
}

TEST(Caption, TheAnnouncementIsTheCountWithTheFullTablesWarning) {
    struct Case {
        int count;
        std::string announcement;
    };
    const Case cases[] = {
        {3, "粒子数：3"},
        {0, "粒子数：0"},  // after Clear, when the caption shows no count
        {7, "粒子数：7"},
        {8, "粒子数：8　※これ以上は粒子を置けません！"},
    };
    for (const Case& c : cases) EXPECT_EQ(TForm1::CaptionAnnouncement(c.count), c.announcement) << c.count;
}

TEST(Layout, AMenuCaptionSplitsAroundItsAcceleratorWhichIsItsKeyInLowerCase) {
    struct Case {
        const char* caption;
        TAcceleratedCaption split;
    };
    const Case cases[] = {
        {"シミュレート開始(&S)", {"シミュレート開始(", "S", ")", "s"}},
        {"&Clear", {"", "C", "lear", "c"}},
        {"全消去", {"全消去", "", "", ""}},
        {"末尾&", {"末尾&", "", "", ""}},  // nothing after the "&"
        {"&消去", {"", "消", "去", "消"}},  // a letter of three UTF-8 bytes
    };
    for (const Case& c : cases) {
        const TAcceleratedCaption split = SplitAccelerator(c.caption);
        EXPECT_EQ(split.Before, c.split.Before) << c.caption;
        EXPECT_EQ(split.Letter, c.split.Letter) << c.caption;
        EXPECT_EQ(split.After, c.split.After) << c.caption;
        EXPECT_EQ(split.Key, c.split.Key) << c.caption;
    }
    for (const TMenuItemLayout& item : Unit1Layout().PopupControll) {
        if (!item.Separator()) {
            EXPECT_FALSE(SplitAccelerator(item.Caption).Key.empty()) << item.Name << " has a key";
        }
    }
}

TEST(Layout, OnlyTheWindowsOwnIconsAreDragSources) {
    const TLayout& layout = Unit1Layout();
    EXPECT_TRUE(layout.DragSource("Image1"));
    EXPECT_TRUE(layout.DragSource("Image2"));
    EXPECT_FALSE(layout.DragSource("Image3")) << "the field";
    EXPECT_FALSE(layout.DragSource("BitBtn1"));
    EXPECT_FALSE(layout.DragSource("a file"));
    EXPECT_FALSE(layout.DragSource(""));
}

TEST(Report, CtrlCCopiesTheSelectionOrTheWholeMessage) {
    EXPECT_EQ(TApplication::ReportCopyText("全文。", ""), "全文。");
    EXPECT_EQ(TApplication::ReportCopyText("全文。", "文"), "文");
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
    EXPECT_EQ(layout.HintFor("Edit2"), layout.Control("Edit2").Hint);
    EXPECT_EQ(layout.HintFor("Label1"), layout.Hint) << "a label has no hint of its own";
    EXPECT_EQ(layout.HintFor("Form1"), layout.Hint);

    const auto caption = [&](const char* name) { return layout.Control(name).Caption; };
    const auto hint = [&](const char* name) { return layout.Control(name).Hint; };
    struct Case {
        const char* control;
        std::string name;
    };
    const Case cases[] = {
        // control          name: the label naming it, its caption, or its hint up to "："
        {"Edit1",           caption("Label1")},
        {"Edit2",           caption("Label2")},
        {"Label1",          caption("Label1")},
        {"drawLocus",       caption("drawLocus")},
        {"Image1",          "陽電子"},  // "陽電子：画面上方に…"
        {"Image2",          "電子"},
        {"Image3",          hint("Image3")},  // a hint without "："
        {"BitBtn1",         hint("BitBtn1")},
        {"StringGrid1",     hint("StringGrid1")},
    };
    for (const Case& c : cases) EXPECT_EQ(layout.AccessibleName(c.control), c.name) << c.control;
    EXPECT_EQ(layout.Control("Label2").FocusControl, "Edit2");
}

TEST(Layout, KnowsEachControlsKind) {
    const TLayout& layout = Unit1Layout();
    EXPECT_EQ(layout.Control("Image3").Kind, TControlKind::Image);
    EXPECT_EQ(layout.Control("Label1").Kind, TControlKind::Label);
    EXPECT_EQ(layout.Control("StringGrid1").Kind, TControlKind::StringGrid);
    EXPECT_EQ(layout.Control("BitBtn1").Kind, TControlKind::BitBtn);
    EXPECT_EQ(layout.Control("Edit2").Kind, TControlKind::Edit);
    EXPECT_EQ(layout.Control("ArrowREqualZero").Kind, TControlKind::CheckBox);
    // An unknown kind stops the build: tests/form/layout_refused.cmake.
}

}  // namespace
