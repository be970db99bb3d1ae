// The window's layout and pictures as every front end reads them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "layout.h"
#include "look.h"
#include "numbertext.h"
#include "pictures.h"
#include "texts.h"
#include "unit1.h"

// tests/form/test_layout.json, as the build writes a layout (form/unit1_layout.cmake).
const TLayout& TestLayout();

namespace {

// An array has a ready comparison and googletest prints its elements, so one check covers all four
// edges and a failure shows them all.
std::array<int, 4> Edges(const TBounds& b) { return {b.Left, b.Top, b.Width, b.Height}; }

// The facts of the window that the program fixes, written down here and only
// here: every other test reads them from the layout (Unit1Layout(), from
// resources/unit1.json) and the text catalogue (resources/texts.h), so that a
// mistaken edit of either fails here, by name.
TEST(Layout, PinsTheWindowItsControlsTabOrderAndMenu) {
    const TLayout& layout = Unit1Layout();
    EXPECT_EQ(Edges(layout.Bounds), (std::array{192, 106, 640, 480})) << "the window, frame included";
    EXPECT_EQ(layout.Caption, "トルヴィク");
    EXPECT_EQ(layout.FontName, "ＭＳ Ｐゴシック");
    EXPECT_EQ(layout.FontHeight, 12);
    EXPECT_EQ(layout.Hint, "画面の上半分に粒子をドラッグ&ドロップしてください");

    using K = TControlKind;
    // Shortens the kind column of the table below, so that a control fits on one line.
    struct Pinned {
        const char* name;
        TControlKind kind;
        std::array<int, 4> bounds;  // left, top, width, height
        // Texts that a control does not have are pinned as "", so a caption or hint given to the
        // wrong control fails as well.
        const char *caption, *focusControl, *text, *hint;
    };
    // The order of the rows counts: the loop compares by position, so a control moved within the
    // layout fails even when its settings are right. A new control needs its row at the same
    // place.
    const Pinned controls[] = {
        // name           kind           bounds                 caption                focus    text                hint
        {"Image1",          K::Image,      {96, 296, 17, 17},     "",                    "",      "",                 "陽電子：画面上方にドラッグ&ドロップ"},
        {"Image2",          K::Image,      {128, 296, 17, 17},    "",                    "",      "",                 "電子：画面上方にドラッグ&ドロップ"},
        {"Image3",          K::Image,      {0, 0, 631, 279},      "",                    "",      "",                 "ここに電子をドラッグ&ドロップしてください"},
        {"Label1",          K::Label,      {16, 328, 88, 12},     "静電気力定数 k0",     "Edit1", "",                 ""},
        {"Label2",          K::Label,      {16, 368, 104, 12},    "分割時間単位 dt [s]", "Edit2", "",                 ""},
        {"StringGrid1",     K::StringGrid, {160, 280, 465, 169},  "",                    "",      "",                 "計算に使う数値です"},
        {"BitBtn1",         K::BitBtn,     {8, 280, 75, 41},      "",                    "",      "",                 "ボタンを押すとシミュレートが開始/停止します"},
        {"Edit1",           K::Edit,       {32, 344, 121, 20},    "",                    "",      "9000000000000000", "粒子同士にかかる力の定数"},
        {"Edit2",           K::Edit,       {32, 384, 121, 20},    "",                    "",      "0.05",             "再描画までの間隔、計算時にも使用"},
        {"drawLocus",       K::CheckBox,   {16, 416, 121, 17},    "軌跡を表示する",      "",      "",                 "前回までに描画した粒子を消さずに新しく上から描画します"},
        {"ArrowREqualZero", K::CheckBox,   {16, 432, 121, 17},    "r == 0 を許す",       "",      "",                 "粒子間の距離がゼロになることを許可します"},
    };
    // An ASSERT, because the loop indexes the layout by the table's length; with fewer controls it
    // would read past the end.
    ASSERT_EQ(layout.Controls.size(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const Pinned& want = controls[i];
        const TControlLayout& c = layout.Controls[i];
        // Adds the expected control's name to each failure in this round, as the checks themselves
        // would only show the differing values.
        SCOPED_TRACE(want.name);
        EXPECT_EQ(c.Name, want.name) << "the layout's control number " << i;
        EXPECT_EQ(c.Kind, want.kind);
        EXPECT_EQ(Edges(c.Bounds), want.bounds);
        EXPECT_EQ(c.Caption, want.caption);
        EXPECT_EQ(c.FocusControl, want.focusControl);
        EXPECT_EQ(c.Text, want.text);
        EXPECT_EQ(c.Hint, want.hint);
    }
    // The settings only some controls have.
    EXPECT_EQ(layout.Control("Image1").Picture, "positron.xpm");
    EXPECT_EQ(layout.Control("Image2").Picture, "electron.xpm");
    EXPECT_EQ(layout.Control("Image3").Picture, "") << "the field starts without a picture";
    // The two icons begin a drag by themselves when the mouse pulls them. The field must not, as
    // it is where they are dropped.
    EXPECT_TRUE(layout.Control("Image1").DragAutomatic);
    EXPECT_TRUE(layout.Control("Image2").DragAutomatic);
    EXPECT_FALSE(layout.Control("Image3").DragAutomatic);
    // Nine columns are the labels' and one for each of the eight header texts; the two rows are
    // the headers and one empty row. The form's tests count on both.
    const TControlLayout& grid = layout.Control("StringGrid1");
    EXPECT_EQ((std::array{grid.ColCount, grid.RowCount, grid.DefaultColWidth, grid.DefaultRowHeight}),
              (std::array{9, 2, 50, 17}));
    const TControlLayout& button = layout.Control("BitBtn1");
    EXPECT_EQ(button.Glyph, "glyphs.xpm");
    // The picture glyphs.xpm is 64 pixels wide, so four glyphs are 16 pixels each. The two numbers
    // have to change together.
    EXPECT_EQ(button.NumGlyphs, 4);
    // The default button is the one Enter presses; the form's own rule on when that holds is in
    // EnterPressesButton.
    EXPECT_TRUE(button.Default);
    EXPECT_FALSE(layout.Control("drawLocus").Checked);
    EXPECT_FALSE(layout.Control("ArrowREqualZero").Checked);

    EXPECT_EQ(HintShowMs, 500) << "a hint shows after the mouse rested this long (ms)";
    EXPECT_EQ(HintHideMs, 2500) << "and goes again after this long (ms)";
    // Compared as a whole list, so order and length are both pinned. The labels and images are not
    // in it and cannot be reached with Tab.
    EXPECT_EQ(layout.TabOrder, (std::vector<std::string>{"StringGrid1", "BitBtn1", "Edit1", "Edit2", "drawLocus",
                                                         "ArrowREqualZero"}));
    EXPECT_FALSE(layout.Timer1Enabled);

    struct PinnedItem {
        const char* name;
        const char* caption;
        bool enabled;
    };
    // In a caption "&" stands before the access key, and "-" alone makes a separator. Stop begins
    // disabled because the window opens with nothing running; the form switches Start and Stop as
    // a run begins and ends.
    const PinnedItem menu[] = {
        {"Start", "シミュレート開始(&S)", true},
        {"Stop", "停止(&E)", false},
        {"border", "-", false},
        {"Clear", "粒子をクリア(&C)", true},
    };
    // The loop below indexes the menu by the table's length, so a menu of another size has to end
    // the test here.
    ASSERT_EQ(layout.PopupControll.size(), std::size(menu));
    for (std::size_t i = 0; i < std::size(menu); ++i) {
        const TMenuItemLayout& item = layout.PopupControll[i];
        EXPECT_EQ(item.Name, menu[i].name) << "the menu's item number " << i;
        EXPECT_EQ(item.Caption, menu[i].caption) << menu[i].name;
        EXPECT_EQ(item.Enabled, menu[i].enabled) << menu[i].name;
    }
    EXPECT_TRUE(layout.PopupControll[2].Separator());
    // An unknown name throws rather than returning an empty control, so a misspelt name in a front
    // end or a test shows at once.
    EXPECT_THROW(layout.Control("Image4"), Exception);
}

// The colours the front ends draw in themselves, and the page's title bar.
TEST(Look, PinsTheColoursAndTheTitleBar) {
    // The colours are 0xAARRGGBB. FF in front means opaque: 0xFF3A6EA5 is red 3A, green 6E and
    // blue A5, and without the FF the colour would be fully transparent.
    EXPECT_EQ(FieldColor, 0xFFFFFFFFu) << "the field is white";
    EXPECT_EQ(WindowColor, 0xFFF0F0F0u) << "the window is the button face's grey";
    EXPECT_EQ(PageColor, 0xFF3A6EA5u) << "the page round the window";
    EXPECT_EQ(TitleBarHeight, 22);
    EXPECT_EQ(DropMarkerOpacity, 0.6);
    EXPECT_EQ(DropMarkerColor, 0xFF000000u) << "the drop marker's frame is black";
    EXPECT_EQ(DropMarkerLine, TLineStyle::Dotted);
}

// Every text of the catalogue, written down once; the other tests use the
// catalogue's names.
TEST(Texts, PinTheCatalogue) {
    struct Pinned {
        const char* name;
        // As string_views the two are compared by their characters. Plain char pointers would
        // compare addresses and could differ for equal texts.
        std::string_view text, pinned;
    };
// #Name turns the constant's name into a string, so a failure names the constant and the name
// cannot drift from the text it stands for. A text added to the catalogue gets a line of its own
// below.
#define TORVIK_PIN(Name, Text) {#Name, texts::Name, Text}
    // %1, %2 and so on are places that Fill puts values into. A translation may move them within
    // the sentence but must keep their numbers, since the callers pass the values in that order.
    const Pinned pinned[] = {
        TORVIK_PIN(ApplicationTitle, "torvik"),
        TORVIK_PIN(CaptionSeparator, " - "),
        TORVIK_PIN(CountLabel, "粒子数："),
        TORVIK_PIN(FullWarning, "　※これ以上は粒子を置けません！"),
        TORVIK_PIN(RowLabel, "　粒子"),
        TORVIK_PIN(MenuName, "メニュー"),
        TORVIK_PIN(ReportOk, "OK"),
        TORVIK_PIN(FieldParticle, "粒子"),
        TORVIK_PIN(FieldPositron, " 陽電子"),
        TORVIK_PIN(FieldElectron, " 電子"),
        TORVIK_PIN(FieldSeparator, "、"),
        TORVIK_PIN(FieldEmpty, "粒子はありません"),
        TORVIK_PIN(NotANumberBefore, "'"),
        TORVIK_PIN(NotANumberAfter, "' は浮動小数点数ではありません"),
        TORVIK_PIN(ZeroDivide, "0 による浮動小数点数除算"),
        TORVIK_PIN(InvalidOp, "不正な浮動小数点数演算命令"),
        TORVIK_PIN(Overflow, "浮動小数点数のオーバーフロー"),
        TORVIK_PIN(NoTimer, "タイマーを取得できません"),
        TORVIK_PIN(MissingControl, "レイアウトの部品がありません: "),
        TORVIK_PIN(MissingMenuItem, "レイアウトのメニュー項目がありません"),
        TORVIK_PIN(UnreadableLayout, "ウィンドウのレイアウトを読めません"),
        TORVIK_PIN(UnreadablePicture, "画像を読み込めません: "),
        TORVIK_PIN(MissingGlyph, "ボタンの絵がありません"),
        TORVIK_PIN(XpmNotOneCharacterPerPixel, "XPM 画像は 1 画素 1 文字のものしか読めません"),
        TORVIK_PIN(XpmBadColourEntry, "XPM 画像の色の行 '%1' を読めません"),
        TORVIK_PIN(XpmBadColour, "XPM 画像の色 '%1' を読めません"),
        TORVIK_PIN(XpmRowWidth, "XPM 画像の画素の行の幅が違います"),
        TORVIK_PIN(XpmPixelWithoutColour, "XPM 画像に色の決まっていない画素があります"),
        TORVIK_PIN(SceneAtLine, "シーンの %1 行目: %2"),
        TORVIK_PIN(SceneNotAScene, "'%1' は torvik のシーンではありません (1 行目は '%2' です)"),
        TORVIK_PIN(SceneNewerVersion, "このシーンは新しい形式 (版 %1) で書かれています。この torvik が読めるのは版 %2 までです"),
        TORVIK_PIN(SceneTooLarge, "シーンが大きすぎます (%1 バイト、%2 バイトまで)"),
        TORVIK_PIN(SceneNotUtf8, "UTF-8 として正しくないバイト 0x%1 があります"),
        TORVIK_PIN(SceneControlCharacter, "制御文字 U+%1 があります (文字列の中では \\x%2 と書きます)"),
        TORVIK_PIN(SceneBadEscape, "'%1' は使えないエスケープです"),
        TORVIK_PIN(SceneUnknownLine, "'%1' は分からない行です"),
        TORVIK_PIN(SceneRepeatedLine, "'%1' の行が二度あります"),
        TORVIK_PIN(SceneMissingLine, "シーンに '%1' の行がありません"),
        TORVIK_PIN(SceneFieldCount, "'%1' の行には値が %2 個要ります (%3 個あります)"),
        TORVIK_PIN(SceneTooManyParticles, "粒子は %1 個までです"),
        TORVIK_PIN(SceneTextTooLong, "文字列が %1 文字を超えています (%2 文字)"),
        TORVIK_PIN(SceneNotANumber, "'%1' は数値ではありません"),
        TORVIK_PIN(SceneInfinite, "'%1' は無限大です"),
        TORVIK_PIN(SceneNaN, "'%1' は非数 (NaN) です"),
        TORVIK_PIN(SceneOutOfRange, "'%1' は拡張精度の範囲を超えています"),
        TORVIK_PIN(SceneNotOnOff, "'%1' は on か off ではありません"),
        TORVIK_PIN(SceneCutOff, "シーンが途中で切れています (最後の行 'end' がありません)"),
        TORVIK_PIN(SceneAfterEnd, "'end' の後に行があります"),
        TORVIK_PIN(SceneCannotWrite, "シーンに書けません: %1"),
        TORVIK_PIN(SceneWhereParticle, "粒子%1 の %2"),
        TORVIK_PIN(SceneTextNotUtf8, "%1 の文字列が UTF-8 ではありません"),
        TORVIK_PIN(SceneTextTooLongAt, "%1 の文字列が %2 文字を超えています (%3 文字)"),
        TORVIK_PIN(SceneValueNotFinite, "%1 が有限の数ではありません"),
        TORVIK_PIN(SceneLabelColumn, "番号"),
        TORVIK_PIN(PasteRefused, "貼り付けられません: %1 行目 %2 列目のセルには書き込めません"),
        TORVIK_PIN(SheetAllSelected, "表全体を選択しました (見出しを含む)"),
        TORVIK_PIN(SceneFileFilter, "torvik のシーン (*.torvik)"),
        TORVIK_PIN(SceneFileSuffix, "torvik"),
        TORVIK_PIN(SaveSceneTitle, "シーンを保存"),
        TORVIK_PIN(OpenSceneTitle, "シーンを開く"),
        TORVIK_PIN(SceneFileUnreadable, "ファイル '%1' を読めません: %2"),
        TORVIK_PIN(SceneFileUnwritable, "ファイル '%1' に書けません: %2"),
        TORVIK_PIN(SceneFileTooLarge, "ファイル '%1' はシーンとして大きすぎます (%2 バイト、%3 バイトまで)"),
        TORVIK_PIN(CommandUsage,
                   "使い方: torvik [ファイル]\n"
                   "\n"
                   "帯電した粒子が平面上で互いに及ぼす力と運動を見せます。\n"
                   "ファイルを指定すると、そのシーン (*.torvik) を開いて始まります。\n"
                   "\n"
                   "  --help     この説明を表示して終わります\n"
                   "  --version  版を表示して終わります\n"),
        TORVIK_PIN(CommandUnknownOption, "torvik: 分からないオプションです: %1\n'torvik --help' で使い方を表示します\n"),
        TORVIK_PIN(CommandTooManyFiles, "torvik: ファイルは一つだけ指定できます\n'torvik --help' で使い方を表示します\n"),
    };
#undef TORVIK_PIN
    for (const Pinned& p : pinned) EXPECT_EQ(p.text, p.pinned) << "texts::" << p.name;
    // In the order of the sheet's columns 1 to 8: place, speed and acceleration, each x before y,
    // then charge and mass. The form writes them by position, so two exchanged headers would label
    // the wrong numbers.
    const char* const headers[] = {"　位置x", "　位置y", "　速度x", "　速度y", "加速度x", "加速度y", "　電荷", "　質量"};
    // Both arrays must be the same length before the loop indexes one by the other.
    ASSERT_EQ(std::size(texts::HeaderTexts), std::size(headers));
    for (std::size_t i = 0; i < std::size(headers); ++i)
        EXPECT_EQ(std::string_view(texts::HeaderTexts[i]), headers[i]) << "texts::HeaderTexts[" << i << "]";
}

TEST(Layout, DefaultNumbersShowTheDecimalSymbolInUse) {
    const TLayout& layout = Unit1Layout();
    // Only the decimal symbol of the layout's text is exchanged: "0.05" becomes "0,05", and
    // Edit1's text, which has no decimal symbol, comes out unchanged.
    SetDecimalSeparator(",");
    EXPECT_EQ(TForm1::DefaultText(layout.Control("Edit2")), "0,05");
    EXPECT_EQ(TForm1::DefaultText(layout.Control("Edit1")), "9000000000000000");
    // A symbol of more than one byte must be put in whole, so the exchange cannot be that of one
    // char for another.
    SetDecimalSeparator("٫");  // Arabic, two bytes
    EXPECT_EQ(TForm1::DefaultText(layout.Control("Edit2")), "0٫05");
    // The separator is shared by the whole program, so "." is set again at the end for the tests
    // that run after this one; the last check runs under it too.
    SetDecimalSeparator(".");
    EXPECT_EQ(TForm1::DefaultText(layout.Control("Edit2")), "0.05");
}

TEST(Layout, TheWindowStaysWhereItIsWhenWholeOnTheScreenAndMovesJustEnoughOtherwise) {
    struct Case {
        const char* what;
        // outer is the window with its frame, area the usable part of the screen, placed the
        // expected result. The size is never changed, only the position.
        TBounds outer, area, placed;
    };
    // Each axis is moved by itself. The height 480 in an area of 512 leaves a top of at most 512 -
    // 480 = 32, so 106 becomes 32 while left stays 192. The width 640 in 1366 allows a left of at
    // most 726, so 800 becomes 726. A window larger than the area cannot meet both edges, and then
    // the left and top edge win, which keeps its upper left corner in view.
    const Case cases[] = {
        {"fits: stays",                {192, 106, 640, 480}, {0, 0, 1366, 768},  {192, 106, 640, 480}},
        {"scale 1.5 on 1366×768: up",  {192, 106, 640, 480}, {0, 0, 910, 512},   {192, 32, 640, 480}},
        {"a panel above: down",        {192, 10, 640, 480},  {0, 28, 1366, 740}, {192, 28, 640, 480}},
        {"too far right: left",        {800, 106, 640, 480}, {0, 0, 1366, 768},  {726, 106, 640, 480}},
        {"a second screen's area",     {192, 106, 640, 480}, {1366, 0, 1920, 1080}, {1366, 106, 640, 480}},
        {"larger than the area",       {192, 106, 640, 480}, {0, 0, 600, 400},   {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        // The area need not begin at 0: with a panel of 28 above, the top of 10 becomes 28, and on
        // a second screen the left edge becomes 1366.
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
    // This layout is made for the tests and holds awkward values on purpose, so that the step from
    // JSON to C++ is tried on what the window's own layout does not contain.
    const TLayout& layout = TestLayout();
    // A negative position is kept as it is, since a window may begin left of the screen's edge;
    // moving it is the work of KeepOnScreen.
    EXPECT_EQ((std::array{layout.Bounds.Left, layout.Bounds.Top, layout.Bounds.Width, layout.Bounds.Height}),
              (std::array{-5, 7, 300, 200}));
    // Quotes, a backslash, a line break and a tab must come out as single characters, although the
    // text passes through JSON and then through a C++ literal, each with escapes of its own.
    EXPECT_EQ(layout.Caption, "a \"quoted\" \\ back\u3000slash\nline\ttab");
    EXPECT_EQ(layout.FontName, "Sans");
    // The layout may give the height with a minus sign, and the build keeps its magnitude. The
    // window's own layout reads as 12 in the same way, whichever sign it is written with.
    EXPECT_EQ(layout.FontHeight, 16) << "the layout's -16";
    EXPECT_EQ(layout.Hint, "");
    // An ASSERT on the number of controls, so that the checks by name below start from a list read
    // as a whole.
    ASSERT_EQ(layout.Controls.size(), 7u);

    const TControlLayout& bare = layout.Control("Bare");
    EXPECT_EQ(bare.Kind, TControlKind::Label);
    EXPECT_EQ((std::array{bare.Bounds.Left, bare.Bounds.Top, bare.Bounds.Width, bare.Bounds.Height}),
              (std::array{0, 0, 0, 0}));
    // The six texts joined are empty only when each of them is, so one check stands for all.
    EXPECT_EQ(bare.Caption + bare.FocusControl + bare.Hint + bare.Text + bare.Picture + bare.Glyph, "");
    // The one default here that is not zero, empty or false: a button with a glyph but no count
    // has a single picture.
    EXPECT_EQ(bare.NumGlyphs, 1);
    EXPECT_FALSE(bare.DragAutomatic || bare.Default || bare.Checked);
    EXPECT_EQ((std::array{bare.ColCount, bare.RowCount, bare.DefaultColWidth, bare.DefaultRowHeight}),
              (std::array{0, 0, 0, 0}));

    const TControlLayout& icon = layout.Control("Icon");
    EXPECT_EQ(icon.Kind, TControlKind::Image);
    EXPECT_EQ((std::array{icon.Bounds.Left, icon.Bounds.Top, icon.Bounds.Width, icon.Bounds.Height}),
              (std::array{10, 20, 30, 40}));
    // A semicolon separates list items in CMake, which writes this layout, so a name with one in
    // it shows that the text is not split on the way.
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
    // In C++ a hex escape takes in every hex digit that follows, so "\x017" would be the one
    // character 0x17. Here the 7 is joined on separately, and the build has to keep the two
    // characters apart as well.
    EXPECT_EQ(layout.Control("Field").Text, std::string("x\x01") + "7") << "a control character before a digit";
    EXPECT_EQ(layout.Control("Field").FocusControl, "Box");
    const TControlLayout& grid = layout.Control("Grid");
    EXPECT_EQ(grid.Kind, TControlKind::StringGrid);
    // Four different numbers, so that two members exchanged in the build would show.
    EXPECT_EQ((std::array{grid.ColCount, grid.RowCount, grid.DefaultColWidth, grid.DefaultRowHeight}),
              (std::array{3, 4, 5, 6}));

    // The test layout names no tab order, and the result is an empty list, not the controls in
    // their order.
    EXPECT_TRUE(layout.TabOrder.empty());
    EXPECT_FALSE(layout.Timer1Enabled);
    ASSERT_EQ(layout.PopupControll.size(), 2u);
    EXPECT_EQ(layout.PopupControll[0].Caption, "&Only");
    EXPECT_TRUE(layout.PopupControll[0].Enabled) << "an item is enabled unless the layout says otherwise";
    EXPECT_FALSE(layout.PopupControll[1].Enabled);
    // Follows from the caption "-" and not from Enabled, so an item switched off is not taken for
    // a separator.
    EXPECT_TRUE(layout.PopupControll[1].Separator());
}

// The client area the controls need reaches the furthest right and the
// furthest bottom edge of any control, and no control stands beyond it.
TEST(Layout, TheClientAreaReachesTheControlsFurthestEdges) {
    struct Case {
        const char* layout;
        // A reference, so the table does not copy the layouts; both outlive the test.
        const TLayout& is;
        int width, height;
        const char *right, *bottom;  // a control whose edge it is
    };
    // Image3 reaches 0 + 631 = 631 and the sheet only 160 + 465 = 625, so the field fixes the
    // width. ArrowREqualZero ends at 432 + 17 = 449, which fixes the height. In the test layout
    // Icon gives both: 10 + 30 = 40 and 20 + 40 = 60.
    const Case cases[] = {
        {"the window's", Unit1Layout(), 631, 449, "Image3", "ArrowREqualZero"},
        {"the test layout", TestLayout(), 40, 60, "Icon", "Icon"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.is.ClientMinWidth(), c.width) << c.layout;
        EXPECT_EQ(c.is.ClientMinHeight(), c.height) << c.layout;
        const TBounds& right = c.is.Control(c.right).Bounds;
        const TBounds& bottom = c.is.Control(c.bottom).Bounds;
        // This and the next line show that the size is really reached by a control. Together with
        // the loop below, in which no control goes beyond it, the size is exactly the largest
        // edge, neither too small nor with room to spare.
        EXPECT_EQ(right.Left + right.Width, c.is.ClientMinWidth()) << c.layout << ": " << c.right;
        EXPECT_EQ(bottom.Top + bottom.Height, c.is.ClientMinHeight()) << c.layout << ": " << c.bottom;
        for (const TControlLayout& control : c.is.Controls) {
            EXPECT_LE(control.Bounds.Left + control.Bounds.Width, c.is.ClientMinWidth()) << control.Name;
            EXPECT_LE(control.Bounds.Top + control.Bounds.Height, c.is.ClientMinHeight()) << control.Name;
        }
    }
    // The second check box ends where the sheet does.
    const TBounds& grid = Unit1Layout().Control("StringGrid1").Bounds;
    // 280 + 169 = 449, the same as the last check box. Moving one of the two alone would leave an
    // uneven lower edge.
    EXPECT_EQ(grid.Top + grid.Height, Unit1Layout().ClientMinHeight());
}

TEST(Pictures, DecodeTheWindowsXpmPictures) {
    // Pixel takes x first and then y, counted from the upper left, and returns 0xAARRGGBB.
    const TPicture& positron = WindowPicture("positron.xpm");
    ASSERT_EQ(positron.Width, 16);
    ASSERT_EQ(positron.Height, 16);
    EXPECT_EQ(positron.Pixel(0, 0), 0xFFFFFFFFu);  // white corner, opaque
    EXPECT_EQ(positron.Pixel(5, 0), 0xFF000000u);  // the outline
    EXPECT_EQ(positron.Pixel(5, 1), 0xFFFF0000u);  // the red rim
    EXPECT_EQ(positron.Pixel(7, 7), 0xFFFFFF00u);  // the yellow face
    EXPECT_EQ(WindowPicture("electron.xpm").Pixel(7, 7), 0xFF00FFFFu);  // the cyan face
    const TPicture& glyphs = WindowPicture("glyphs.xpm");
    // Four glyphs of 16 pixels side by side; this has to agree with the button's NumGlyphs of 4.
    EXPECT_EQ(glyphs.Width, 64);
    EXPECT_EQ(glyphs.Pixel(1, 0), 0xFF000000u);   // the play sign's upright edge
    EXPECT_EQ(glyphs.Pixel(0, 15), 0xFFFFFFFFu);  // white, the transparent colour
    const TPicture& icon = WindowPicture("torvik.xpm");
    EXPECT_EQ(icon.Width, 32);
    // Transparent means all bits are 0, alpha included, and so differs from opaque black,
    // 0xFF000000.
    EXPECT_EQ(icon.Pixel(0, 0), 0u) << "'None' is transparent";
    // Only pictures built into the program have a name here; any other name throws instead of
    // giving an empty picture.
    EXPECT_THROW(WindowPicture("field.xpm"), Exception);
}

// A picture that cannot be read is reported with the catalogue's text.
TEST(Pictures, ABrokenXpmIsReportedWithWhatIsWrong) {
    struct Case {
        // A picture as XPM writes it: first the line with width, height, number of colours and
        // characters per pixel, then one line for each colour, then the rows of pixels. The
        // decoder gets the bare pointer and no length, so it must rely on the first line.
        std::vector<const char*> xpm;
        std::string message;
    };
    // Each picture has one thing wrong: two characters per pixel, a width of 0, a colour line
    // without its "c", a colour by name instead of #RRGGBB, a row of one pixel where the width
    // says two, and a pixel "b" with no colour line. The width of 0 shares the first message,
    // since it too is refused at the first line.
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
            // Reached only when nothing was thrown. Without it a broken picture that is decoded
            // after all would pass unnoticed.
            ADD_FAILURE() << c.message << ": decoded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // The same small picture with nothing wrong is read, so the refusals above come from their
    // faults and not from the size. The six digits 102030 gain FF in front as opaque alpha.
    const char* const good[] = {"1 1 1 1", "a c #102030", "a"};
    EXPECT_EQ(DecodeXpm(good).Pixel(0, 0), 0xFF102030u);
}

// Pictures as rows of letters: '.' transparent, 'k' the background, the
// others colours.
TPicture Drawn(const std::vector<std::string>& rows) {
    // The width is that of the first row, so all rows have to be equally long. The test for an
    // empty list comes first because rows[0] would not exist there.
    TPicture picture{static_cast<int>(rows.empty() ? 0 : rows[0].size()), static_cast<int>(rows.size()), {}};
    const auto colour = [](char c) -> std::uint32_t {
        switch (c) {
            case '.': return 0;
            // The same value as the background given in the cases below, so "k" marks the pixels
            // where the background is to show.
            case 'k': return 0xFF3A6EA5;
            case 'r': return 0xFFFF0000;
            case 'g': return 0xFF00FF00;
            // Stands for "b", blue, and for any other letter as well, so a mistyped letter in a
            // table becomes blue and not an error.
            default: return 0xFF0000FF;
        }
    };
    for (const std::string& row : rows)
        for (char c : row) picture.Pixels.push_back(colour(c));
    return picture;
}

TEST(Pictures, AnEnlargedPictureTakesWholePixelsCentredOnTheBackground) {
    // Has a transparent pixel in the upper right, which shows whether the background comes through
    // inside the picture and not only round it.
    const TPicture small = Drawn({"r.", "gb"});
    const TPicture odd = Drawn({"r.b", "...", "g.b"});
    const struct {
        const char* name;
        // Refers to small or odd above, which live until the test ends.
        const TPicture& picture;
        int size;
        std::uint32_t background;
        // In Drawn's letters. With a background of 0 the dots are expected to stay transparent;
        // with the coloured one they turn into "k".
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
        // The factor is the whole number of times the picture fits. 2 pixels into 5 go twice and
        // leave 1, whose half is cut to 0, so the rest lies right and below. 3 into 8 go twice, 6
        // pixels, and leave 2, one on each side. 3 into 2 go no times, and only the background is
        // left.
        const TPicture enlarged = EnlargedPicture(c.picture, c.size, c.background);
        const TPicture expected = Drawn(c.expected);
        EXPECT_EQ(enlarged.Width, c.size) << c.name;
        EXPECT_EQ(enlarged.Height, c.size) << c.name;
        // Pixels run row by row in one list, so the sizes are checked first: equal lists of
        // another width would be a different picture.
        EXPECT_EQ(enlarged.Pixels, expected.Pixels) << c.name;
    }
}

}  // namespace
