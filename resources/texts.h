// Every text the program shows, in one place: the window's own texts, the
// error messages, and what assistive technology hears. The controls' captions
// and hints are the layout's (unit1.json). Texts that begin with a full-width
// space keep it: the window lines them up that way.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace texts {

// A message from a text of this catalogue: %1 … %9 replaced by the arguments.
inline std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto k = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (k < args.size()) {
                out += args.begin()[k];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// The window.
inline constexpr char ApplicationTitle[] = "torvik";  // the caption of every error report
// The caption with particles placed: the window's name (the layout's caption),
// CaptionSeparator, CountLabel and the count; CountLabel and the count are
// read out after a change.
inline constexpr char CaptionSeparator[] = " - ";
inline constexpr char CountLabel[] = "粒子数：";
inline constexpr char FullWarning[] = "　※これ以上は粒子を置けません！";  // after the count of a full table
inline constexpr char RowLabel[] = "　粒子";  // a particle's row, before its number
// The sheet's header row, the columns 位置x to 質量.
inline constexpr const char* HeaderTexts[] = {"　位置x", "　位置y", "　速度x", "　速度y",
                                              "加速度x", "加速度y", "　電荷", "　質量"};
inline constexpr char MenuName[] = "メニュー";  // the pop-up menu, for assistive technology
inline constexpr char ReportOk[] = "OK";  // the report's button

// The field in words: "粒子1 陽電子 x=100 y=50、粒子2 電子 x=…".
inline constexpr char FieldParticle[] = "粒子";
inline constexpr char FieldPositron[] = " 陽電子";
inline constexpr char FieldElectron[] = " 電子";
inline constexpr char FieldSeparator[] = "、";
inline constexpr char FieldEmpty[] = "粒子はありません";

// Errors of the numbers and the step.
inline constexpr char NotANumberBefore[] = "'";  // 'text' は浮動小数点数ではありません
inline constexpr char NotANumberAfter[] = "' は浮動小数点数ではありません";
inline constexpr char ZeroDivide[] = "0 による浮動小数点数除算";
inline constexpr char InvalidOp[] = "不正な浮動小数点数演算命令";
inline constexpr char Overflow[] = "浮動小数点数のオーバーフロー";
inline constexpr char NoTimer[] = "タイマーを取得できません";

// Errors of a damaged build: the window's layout and pictures (%1: what the
// picture has where it is wrong).
inline constexpr char MissingControl[] = "レイアウトの部品がありません: ";
inline constexpr char MissingMenuItem[] = "レイアウトのメニュー項目がありません";
inline constexpr char UnreadableLayout[] = "ウィンドウのレイアウトを読めません";
inline constexpr char UnreadablePicture[] = "画像を読み込めません: ";
inline constexpr char MissingGlyph[] = "ボタンの絵がありません";
inline constexpr char XpmNotOneCharacterPerPixel[] = "XPM 画像は 1 画素 1 文字のものしか読めません";
inline constexpr char XpmBadColourEntry[] = "XPM 画像の色の行 '%1' を読めません";
inline constexpr char XpmBadColour[] = "XPM 画像の色 '%1' を読めません";
inline constexpr char XpmRowWidth[] = "XPM 画像の画素の行の幅が違います";
inline constexpr char XpmPixelWithoutColour[] = "XPM 画像に色の決まっていない画素があります";

// A scene: the errors of reading and writing one. %1, %2 … stand for what
// the program puts in: a line number, a value as the scene has it, a count.
inline constexpr char SceneAtLine[] = "シーンの %1 行目: %2";  // where, then what
inline constexpr char SceneNotAScene[] = "'%1' は torvik のシーンではありません (1 行目は '%2' です)";
inline constexpr char SceneNewerVersion[] = "このシーンは新しい形式 (版 %1) で書かれています。この torvik が読めるのは版 %2 までです";
inline constexpr char SceneTooLarge[] = "シーンが大きすぎます (%1 バイト、%2 バイトまで)";
inline constexpr char SceneNotUtf8[] = "UTF-8 として正しくないバイト 0x%1 があります";
inline constexpr char SceneControlCharacter[] = "制御文字 U+%1 があります (文字列の中では \\x%2 と書きます)";
inline constexpr char SceneBadEscape[] = "'%1' は使えないエスケープです";
inline constexpr char SceneUnknownLine[] = "'%1' は分からない行です";
inline constexpr char SceneRepeatedLine[] = "'%1' の行が二度あります";
inline constexpr char SceneMissingLine[] = "シーンに '%1' の行がありません";
inline constexpr char SceneFieldCount[] = "'%1' の行には値が %2 個要ります (%3 個あります)";
inline constexpr char SceneTooManyParticles[] = "粒子は %1 個までです";
inline constexpr char SceneTextTooLong[] = "文字列が %1 文字を超えています (%2 文字)";
inline constexpr char SceneNotANumber[] = "'%1' は数値ではありません";
inline constexpr char SceneInfinite[] = "'%1' は無限大です";
inline constexpr char SceneNaN[] = "'%1' は非数 (NaN) です";
inline constexpr char SceneOutOfRange[] = "'%1' は拡張精度の範囲を超えています";
inline constexpr char SceneNotOnOff[] = "'%1' は on か off ではありません";
inline constexpr char SceneCutOff[] = "シーンが途中で切れています (最後の行 'end' がありません)";
inline constexpr char SceneAfterEnd[] = "'end' の後に行があります";
// Writing one: what does not fit the format, and where in the scene it is.
inline constexpr char SceneCannotWrite[] = "シーンに書けません: %1";
inline constexpr char SceneWhereParticle[] = "粒子%1 の %2";  // the particle's number, then the column or value
inline constexpr char SceneTextNotUtf8[] = "%1 の文字列が UTF-8 ではありません";
inline constexpr char SceneTextTooLongAt[] = "%1 の文字列が %2 文字を超えています (%3 文字)";
inline constexpr char SceneValueNotFinite[] = "%1 が有限の数ではありません";
inline constexpr char SceneLabelColumn[] = "番号";  // the row's label column, which has no header

// Pasting into the sheet: the first cell of the block that cannot take text,
// by its row and column counted from 1 as the sheet shows them.
inline constexpr char PasteRefused[] = "貼り付けられません: %1 行目 %2 列目のセルには書き込めません";
// What assistive technology hears when Ctrl+A selects the whole sheet.
inline constexpr char SheetAllSelected[] = "表全体を選択しました (見出しを含む)";
// Scene files on the desktop: the file dialogs, what goes wrong with a file,
// and the command line (%1 … as above).
inline constexpr char SceneFileFilter[] = "torvik のシーン (*.torvik)";
inline constexpr char SceneFileSuffix[] = "torvik";  // without the dot
inline constexpr char SaveSceneTitle[] = "シーンを保存";
inline constexpr char OpenSceneTitle[] = "シーンを開く";
inline constexpr char SceneFileUnreadable[] = "ファイル '%1' を読めません: %2";
inline constexpr char SceneFileUnwritable[] = "ファイル '%1' に書けません: %2";
inline constexpr char SceneFileTooLarge[] = "ファイル '%1' はシーンとして大きすぎます (%2 バイト、%3 バイトまで)";
inline constexpr char CommandUsage[] =
    "使い方: torvik [ファイル]\n"
    "\n"
    "帯電した粒子が平面上で互いに及ぼす力と運動を見せます。\n"
    "ファイルを指定すると、そのシーン (*.torvik) を開いて始まります。\n"
    "\n"
    "  --help     この説明を表示して終わります\n"
    "  --version  版を表示して終わります\n";
inline constexpr char CommandUnknownOption[] = "torvik: 分からないオプションです: %1\n'torvik --help' で使い方を表示します\n";
inline constexpr char CommandTooManyFiles[] = "torvik: ファイルは一つだけ指定できます\n'torvik --help' で使い方を表示します\n";

}  // namespace texts
