// The window's layout and pictures as every front end reads them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "json.h"
#include "layout.h"
#include "look.h"
#include "numbertext.h"
#include "pictures.h"
#include "texts.h"
#include "unit1.h"

namespace {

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
    struct Pinned {
        const char* name;
        TControlKind kind;
        std::array<int, 4> bounds;  // left, top, width, height
        const char *caption, *focusControl, *text, *hint;
    };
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
    ASSERT_EQ(layout.Controls.size(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const Pinned& want = controls[i];
        const TControlLayout& c = layout.Controls[i];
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
    EXPECT_TRUE(layout.Control("Image1").DragAutomatic);
    EXPECT_TRUE(layout.Control("Image2").DragAutomatic);
    EXPECT_FALSE(layout.Control("Image3").DragAutomatic);
    const TControlLayout& grid = layout.Control("StringGrid1");
    EXPECT_EQ((std::array{grid.ColCount, grid.RowCount, grid.DefaultColWidth, grid.DefaultRowHeight}),
              (std::array{9, 2, 50, 17}));
    const TControlLayout& button = layout.Control("BitBtn1");
    EXPECT_EQ(button.Glyph, "glyphs.xpm");
    EXPECT_EQ(button.NumGlyphs, 4);
    EXPECT_TRUE(button.Default);
    EXPECT_FALSE(layout.Control("drawLocus").Checked);
    EXPECT_FALSE(layout.Control("ArrowREqualZero").Checked);

    EXPECT_EQ(HintShowMs, 500) << "a hint shows after the mouse rested this long (ms)";
    EXPECT_EQ(HintHideMs, 2500) << "and goes again after this long (ms)";
    EXPECT_EQ(layout.TabOrder, (std::vector<std::string>{"StringGrid1", "BitBtn1", "Edit1", "Edit2", "drawLocus",
                                                         "ArrowREqualZero"}));
    EXPECT_FALSE(layout.Timer1Enabled);

    struct PinnedItem {
        const char* name;
        const char* caption;
        bool enabled;
    };
    const PinnedItem menu[] = {
        {"Start", "シミュレート開始(&S)", true},
        {"Stop", "停止(&E)", false},
        {"border", "-", false},
        {"Clear", "粒子をクリア(&C)", true},
    };
    ASSERT_EQ(layout.PopupControll.size(), std::size(menu));
    for (std::size_t i = 0; i < std::size(menu); ++i) {
        const TMenuItemLayout& item = layout.PopupControll[i];
        EXPECT_EQ(item.Name, menu[i].name) << "the menu's item number " << i;
        EXPECT_EQ(item.Caption, menu[i].caption) << menu[i].name;
        EXPECT_EQ(item.Enabled, menu[i].enabled) << menu[i].name;
    }
    EXPECT_TRUE(layout.PopupControll[2].Separator());
    EXPECT_THROW(layout.Control("Image4"), Exception);
}

// The colours the front ends draw in themselves, and the page's title bar.
TEST(Look, PinsTheColoursAndTheTitleBar) {
    EXPECT_EQ(FieldColor, 0xFFFFFFFFu) << "the field is white";
    EXPECT_EQ(WindowColor, 0xFFF0F0F0u) << "the window is the button face's grey";
    EXPECT_EQ(TitleBarHeight, 22);
}

// Every text of the catalogue, written down once; the other tests use the
// catalogue's names.
TEST(Texts, PinTheCatalogue) {
    struct Pinned {
        const char* name;
        std::string_view text, pinned;
    };
#define TORVIK_PIN(Name, Text) {#Name, texts::Name, Text}
    const Pinned pinned[] = {
        TORVIK_PIN(ApplicationTitle, "torvik"),
        TORVIK_PIN(CountPrefix, "トルヴィク - 粒子数："),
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
        TORVIK_PIN(UnknownControlKind, "レイアウトの部品の種類が分かりません: "),
        TORVIK_PIN(MissingControl, "レイアウトの部品がありません: "),
        TORVIK_PIN(MissingMenuItem, "レイアウトのメニュー項目がありません"),
        TORVIK_PIN(UnreadableLayout, "ウィンドウのレイアウトを読めません"),
        TORVIK_PIN(UnreadablePicture, "画像を読み込めません: "),
        TORVIK_PIN(MissingGlyph, "ボタンの絵がありません"),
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
    const char* const headers[] = {"　位置x", "　位置y", "　速度x", "　速度y", "加速度x", "加速度y", "　電荷", "　質量"};
    ASSERT_EQ(std::size(texts::HeaderTexts), std::size(headers));
    for (std::size_t i = 0; i < std::size(headers); ++i)
        EXPECT_EQ(std::string_view(texts::HeaderTexts[i]), headers[i]) << "texts::HeaderTexts[" << i << "]";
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

TEST(Json, ReadsWhatTheLayoutUsesAndRefusesBrokenText) {
    const TJson v = TJson::Parse(R"({"a": [1, -2.5, true, false, null], "s": "x\"\\\u3000y", "o": {"k": "v"}})");
    ASSERT_EQ(v["a"].Array().size(), 5u);
    EXPECT_EQ(v["a"].Array()[1].Int(), -2);
    EXPECT_TRUE(v["a"].Array()[2].Bool());
    EXPECT_FALSE(v["a"].Array()[3].Bool(true));
    EXPECT_TRUE(v["a"].Array()[4].IsNull());
    EXPECT_EQ(v["s"].String(), "x\"\\\u3000y");
    EXPECT_EQ(v["o"]["k"].String(), "v");
    EXPECT_TRUE(v["missing"]["deeper"].IsNull());
    for (const char* broken : {"", "{", "{\"a\" 1}", "[1,]", "\"open", "{} x", "[01x]", "nul"})
        EXPECT_THROW(TJson::Parse(broken), Exception) << broken;
    EXPECT_THROW(ReadLayout("{\"Controls\": []}"), Exception);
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
    const char* const twoPerPixel[] = {"1 1 1 2", "aa c #000000", "aa"};
    EXPECT_THROW(DecodeXpm(twoPerPixel), Exception);
}

}  // namespace
