// The window's layout and pictures as every front end reads them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "errors.h"
#include "layout.h"
#include "numbertext.h"
#include "pictures.h"
#include "texts.h"
#include "unit1.h"

// tests/form/test_layout.json, as the build writes a layout (form/unit1_layout.cmake).
const TLayout& TestLayout();

namespace {

TEST(Layout, HoldsTheWindowItsControlsTabOrderAndMenu) {
    const TLayout& layout = Unit1Layout();
    EXPECT_EQ(layout.Bounds.Left, 192);
    EXPECT_EQ(layout.Bounds.Top, 106);
    EXPECT_EQ(layout.Bounds.Width, 640);
    EXPECT_EQ(layout.Bounds.Height, 480);
    EXPECT_EQ(layout.Caption, "トルヴィク");
    EXPECT_EQ(layout.FontHeight, 12);
    EXPECT_EQ(layout.Hint, "画面の上半分に粒子をドラッグ&ドロップしてください");
    ASSERT_EQ(layout.Controls.size(), 11u);
    const TControlLayout& grid = layout.Control("StringGrid1");
    EXPECT_EQ(grid.Bounds.Left, 160);
    EXPECT_EQ(grid.Bounds.Height, 169);
    EXPECT_EQ(grid.ColCount, 9);
    EXPECT_EQ(grid.RowCount, 2);
    EXPECT_EQ(grid.DefaultColWidth, 50);
    EXPECT_EQ(grid.DefaultRowHeight, 17);
    EXPECT_TRUE(layout.Control("Image2").DragAutomatic);
    EXPECT_FALSE(layout.Control("Image3").DragAutomatic);
    EXPECT_TRUE(layout.Control("BitBtn1").Default);
    EXPECT_EQ(layout.Control("BitBtn1").NumGlyphs, 4);
    EXPECT_EQ(layout.Control("Edit1").Text, "9000000000000000");
    EXPECT_EQ(layout.Control("Label2").Caption, "分割時間単位 dt [s]");
    EXPECT_EQ(layout.TabOrder, (std::vector<std::string>{"StringGrid1", "BitBtn1", "Edit1", "Edit2", "drawLocus",
                                                         "ArrowREqualZero"}));
    EXPECT_FALSE(layout.Timer1Enabled);
    ASSERT_EQ(layout.PopupControll.size(), 4u);
    EXPECT_EQ(layout.PopupControll[0].Caption, "シミュレート開始(&S)");
    EXPECT_FALSE(layout.PopupControll[1].Enabled);
    EXPECT_TRUE(layout.PopupControll[2].Separator());
    EXPECT_EQ(layout.PopupControll[3].Name, "Clear");
    EXPECT_THROW(layout.Control("Image4"), Exception);
}

TEST(Layout, DefaultNumbersShowTheDecimalSymbolInUse) {
    const TLayout& layout = Unit1Layout();
    SetDecimalSeparator(",");
    EXPECT_EQ(TForm1::DefaultText(layout.Control("Edit2")), "0,05");
    EXPECT_EQ(TForm1::DefaultText(layout.Control("Edit1")), "9000000000000000");
    SetDecimalSeparator("٫");  // Arabic, two bytes
    EXPECT_EQ(TForm1::DefaultText(layout.Control("Edit2")), "0٫05");
    SetDecimalSeparator(".");
    EXPECT_EQ(TForm1::DefaultText(layout.Control("Edit2")), "0.05");
}

TEST(Layout, TheWindowStaysWhereItIsWhenWholeOnTheScreenAndMovesJustEnoughOtherwise) {
    struct Case {
        const char* what;
        TBounds outer, area, placed;
    };
    const Case cases[] = {
        {"fits: stays",                {192, 106, 640, 480}, {0, 0, 1366, 768},  {192, 106, 640, 480}},
        {"scale 1.5 on 1366×768: up",  {192, 106, 640, 480}, {0, 0, 910, 512},   {192, 32, 640, 480}},
        {"a panel above: down",        {192, 10, 640, 480},  {0, 28, 1366, 740}, {192, 28, 640, 480}},
        {"too far right: left",        {800, 106, 640, 480}, {0, 0, 1366, 768},  {726, 106, 640, 480}},
        {"a second screen's area",     {192, 106, 640, 480}, {1366, 0, 1920, 1080}, {1366, 106, 640, 480}},
        {"larger than the area",       {192, 106, 640, 480}, {0, 0, 600, 400},   {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        const TBounds b = KeepOnScreen(c.outer, c.area);
        EXPECT_EQ((std::array{b.Left, b.Top, b.Width, b.Height}),
                  (std::array{c.placed.Left, c.placed.Top, c.placed.Width, c.placed.Height}))
            << c.what;
    }
}

// What the build makes of a layout: every member the window uses, texts as
// they are written (escapes undone, anything C++ would read otherwise kept),
// and the defaults of what a layout leaves out. What it refuses stops the
// build: tests/form/layout_refused.cmake.
TEST(Layout, TheBuildKeepsEveryMemberAndGivesTheDefaultsOfMissingOnes) {
    const TLayout& layout = TestLayout();
    EXPECT_EQ((std::array{layout.Bounds.Left, layout.Bounds.Top, layout.Bounds.Width, layout.Bounds.Height}),
              (std::array{-5, 7, 300, 200}));
    EXPECT_EQ(layout.Caption, "a \"quoted\" \\ back\u3000slash\nline\ttab");
    EXPECT_EQ(layout.FontName, "Sans");
    EXPECT_EQ(layout.FontHeight, 16) << "the layout's -16";
    EXPECT_EQ(layout.Hint, "");
    ASSERT_EQ(layout.Controls.size(), 7u);

    const TControlLayout& bare = layout.Control("Bare");
    EXPECT_EQ(bare.Kind, TControlKind::Label);
    EXPECT_EQ((std::array{bare.Bounds.Left, bare.Bounds.Top, bare.Bounds.Width, bare.Bounds.Height}),
              (std::array{0, 0, 0, 0}));
    EXPECT_EQ(bare.Caption + bare.FocusControl + bare.Hint + bare.Text + bare.Picture + bare.Glyph, "");
    EXPECT_EQ(bare.NumGlyphs, 1);
    EXPECT_FALSE(bare.DragAutomatic || bare.Default || bare.Checked);
    EXPECT_EQ((std::array{bare.ColCount, bare.RowCount, bare.DefaultColWidth, bare.DefaultRowHeight}),
              (std::array{0, 0, 0, 0}));

    const TControlLayout& icon = layout.Control("Icon");
    EXPECT_EQ(icon.Kind, TControlKind::Image);
    EXPECT_EQ((std::array{icon.Bounds.Left, icon.Bounds.Top, icon.Bounds.Width, icon.Bounds.Height}),
              (std::array{10, 20, 30, 40}));
    EXPECT_EQ(icon.Picture, "a;b.xpm");
    EXPECT_FALSE(icon.DragAutomatic) << "dmManual";
    EXPECT_TRUE(layout.Control("Grip").DragAutomatic);
    EXPECT_EQ(layout.Control("Grip").Hint, "\u00e9\U0001F600") << "a pair of \\u escapes is one character";
    EXPECT_EQ(layout.Control("Go").Kind, TControlKind::BitBtn);
    EXPECT_EQ(layout.Control("Go").NumGlyphs, 2);
    EXPECT_TRUE(layout.Control("Go").Default);
    EXPECT_EQ(layout.Control("Go").Glyph, "g.xpm");
    EXPECT_EQ(layout.Control("Box").Kind, TControlKind::CheckBox);
    EXPECT_TRUE(layout.Control("Box").Checked);
    EXPECT_EQ(layout.Control("Box").Caption, "?" "? trigraph ?" "?=");
    EXPECT_EQ(layout.Control("Field").Kind, TControlKind::Edit);
    EXPECT_EQ(layout.Control("Field").Text, std::string("x\x01") + "7") << "a control character before a digit";
    EXPECT_EQ(layout.Control("Field").FocusControl, "Box");
    const TControlLayout& grid = layout.Control("Grid");
    EXPECT_EQ(grid.Kind, TControlKind::StringGrid);
    EXPECT_EQ((std::array{grid.ColCount, grid.RowCount, grid.DefaultColWidth, grid.DefaultRowHeight}),
              (std::array{3, 4, 5, 6}));

    EXPECT_TRUE(layout.TabOrder.empty());
    EXPECT_FALSE(layout.Timer1Enabled);
    ASSERT_EQ(layout.PopupControll.size(), 2u);
    EXPECT_EQ(layout.PopupControll[0].Caption, "&Only");
    EXPECT_TRUE(layout.PopupControll[0].Enabled) << "an item is enabled unless the layout says otherwise";
    EXPECT_FALSE(layout.PopupControll[1].Enabled);
    EXPECT_TRUE(layout.PopupControll[1].Separator());
}

// The client area the controls need reaches the furthest right and the
// furthest bottom edge of any control, and no control stands beyond it.
TEST(Layout, TheClientAreaReachesTheControlsFurthestEdges) {
    struct Case {
        const char* layout;
        const TLayout& is;
        int width, height;
        const char *right, *bottom;  // a control whose edge it is
    };
    const Case cases[] = {
        {"the window's", Unit1Layout(), 631, 449, "Image3", "ArrowREqualZero"},
        {"the test layout", TestLayout(), 40, 60, "Icon", "Icon"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.is.ClientMinWidth(), c.width) << c.layout;
        EXPECT_EQ(c.is.ClientMinHeight(), c.height) << c.layout;
        const TBounds& right = c.is.Control(c.right).Bounds;
        const TBounds& bottom = c.is.Control(c.bottom).Bounds;
        EXPECT_EQ(right.Left + right.Width, c.is.ClientMinWidth()) << c.layout << ": " << c.right;
        EXPECT_EQ(bottom.Top + bottom.Height, c.is.ClientMinHeight()) << c.layout << ": " << c.bottom;
        for (const TControlLayout& control : c.is.Controls) {
            EXPECT_LE(control.Bounds.Left + control.Bounds.Width, c.is.ClientMinWidth()) << control.Name;
            EXPECT_LE(control.Bounds.Top + control.Bounds.Height, c.is.ClientMinHeight()) << control.Name;
        }
    }
    // The second check box ends where the sheet does.
    const TBounds& grid = Unit1Layout().Control("StringGrid1").Bounds;
    EXPECT_EQ(grid.Top + grid.Height, Unit1Layout().ClientMinHeight());
}

TEST(Pictures, DecodeTheWindowsXpmPictures) {
    const TPicture& positron = WindowPicture("positron.xpm");
    ASSERT_EQ(positron.Width, 16);
    ASSERT_EQ(positron.Height, 16);
    EXPECT_EQ(positron.Pixel(0, 0), 0xFFFFFFFFu);  // white corner, opaque
    EXPECT_EQ(positron.Pixel(5, 0), 0xFF000000u);  // the outline
    EXPECT_EQ(positron.Pixel(5, 1), 0xFFFF0000u);  // the red rim
    EXPECT_EQ(positron.Pixel(7, 7), 0xFFFFFF00u);  // the yellow face
    EXPECT_EQ(WindowPicture("electron.xpm").Pixel(7, 7), 0xFF00FFFFu);  // the cyan face
    const TPicture& glyphs = WindowPicture("glyphs.xpm");
    EXPECT_EQ(glyphs.Width, 64);
    EXPECT_EQ(glyphs.Pixel(1, 0), 0xFF000000u);   // the play sign's upright edge
    EXPECT_EQ(glyphs.Pixel(0, 15), 0xFFFFFFFFu);  // white, the transparent colour
    const TPicture& icon = WindowPicture("torvik.xpm");
    EXPECT_EQ(icon.Width, 32);
    EXPECT_EQ(icon.Pixel(0, 0), 0u) << "'None' is transparent";
    EXPECT_THROW(WindowPicture("field.xpm"), Exception);
}

// A picture that cannot be read is reported with the catalogue's text.
TEST(Pictures, ABrokenXpmIsReportedWithWhatIsWrong) {
    struct Case {
        std::vector<const char*> xpm;
        std::string message;
    };
    const Case cases[] = {
        {{"1 1 1 2", "aa c #000000", "aa"}, texts::XpmNotOneCharacterPerPixel},
        {{"0 1 1 1", "a c #000000", ""}, texts::XpmNotOneCharacterPerPixel},
        {{"1 1 1 1", "a  #000000", "a"}, texts::Fill(texts::XpmBadColourEntry, {"a  #000000"})},
        {{"1 1 1 1", "a c red", "a"}, texts::Fill(texts::XpmBadColour, {"red"})},
        {{"2 1 1 1", "a c #000000", "a"}, texts::XpmRowWidth},
        {{"1 1 1 1", "a c #000000", "b"}, texts::XpmPixelWithoutColour},
    };
    for (const Case& c : cases) {
        try {
            DecodeXpm(c.xpm.data());
            ADD_FAILURE() << c.message << ": decoded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    const char* const good[] = {"1 1 1 1", "a c #102030", "a"};
    EXPECT_EQ(DecodeXpm(good).Pixel(0, 0), 0xFF102030u);
}

// Pictures as rows of letters: '.' transparent, 'k' the background, the
// others colours.
TPicture Drawn(const std::vector<std::string>& rows) {
    TPicture picture{static_cast<int>(rows.empty() ? 0 : rows[0].size()), static_cast<int>(rows.size()), {}};
    const auto colour = [](char c) -> std::uint32_t {
        switch (c) {
            case '.': return 0;
            case 'k': return 0xFF3A6EA5;
            case 'r': return 0xFFFF0000;
            case 'g': return 0xFF00FF00;
            default: return 0xFF0000FF;
        }
    };
    for (const std::string& row : rows)
        for (char c : row) picture.Pixels.push_back(colour(c));
    return picture;
}

TEST(Pictures, AnEnlargedPictureTakesWholePixelsCentredOnTheBackground) {
    const TPicture small = Drawn({"r.", "gb"});
    const TPicture odd = Drawn({"r.b", "...", "g.b"});
    const struct {
        const char* name;
        const TPicture& picture;
        int size;
        std::uint32_t background;
        std::vector<std::string> expected;
    } cases[] = {
        {"twice", small, 4, 0, {"rr..", "rr..", "ggbb", "ggbb"}},
        {"on the background", small, 4, 0xFF3A6EA5, {"rrkk", "rrkk", "ggbb", "ggbb"}},
        {"not a whole multiple: the rest below and right", small, 5, 0xFF3A6EA5,
         {"rrkkk", "rrkkk", "ggbbk", "ggbbk", "kkkkk"}},
        {"centred", odd, 8, 0xFF3A6EA5,
         {"kkkkkkkk", "krrkkbbk", "krrkkbbk", "kkkkkkkk", "kkkkkkkk", "kggkkbbk", "kggkkbbk", "kkkkkkkk"}},
        {"smaller than the picture: the background alone", odd, 2, 0xFF3A6EA5, {"kk", "kk"}},
        {"the same size", odd, 3, 0, {"r.b", "...", "g.b"}},
    };
    for (const auto& c : cases) {
        const TPicture enlarged = EnlargedPicture(c.picture, c.size, c.background);
        const TPicture expected = Drawn(c.expected);
        EXPECT_EQ(enlarged.Width, c.size) << c.name;
        EXPECT_EQ(enlarged.Height, c.size) << c.name;
        EXPECT_EQ(enlarged.Pixels, expected.Pixels) << c.name;
    }
}

}  // namespace
