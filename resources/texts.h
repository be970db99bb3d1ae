// Every text the program shows, in one place: the window's own texts, the
// error messages, and what assistive technology hears. The controls' captions
// and hints are the layout's (unit1.json). Texts that begin with a full-width
// space keep it: the window lines them up that way.
#pragma once

namespace texts {

// The window.
inline constexpr char ApplicationTitle[] = "torvik";  // the caption of every error report
inline constexpr char CountPrefix[] = "トルヴィク - 粒子数：";  // the caption, before the particle count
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

// Errors of a damaged build: the window's layout and pictures.
inline constexpr char UnknownControlKind[] = "レイアウトの部品の種類が分かりません: ";
inline constexpr char MissingControl[] = "レイアウトの部品がありません: ";
inline constexpr char MissingMenuItem[] = "レイアウトのメニュー項目がありません";
inline constexpr char UnreadableLayout[] = "ウィンドウのレイアウトを読めません";
inline constexpr char UnreadablePicture[] = "画像を読み込めません: ";
inline constexpr char MissingGlyph[] = "ボタンの絵がありません";

}  // namespace texts
