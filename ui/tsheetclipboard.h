// The particle sheet to and from a spreadsheet on the desktop: the selected
// cells onto the clipboard as tab-separated text and an HTML table, and the
// clipboard's text into the cells from the current one on, as the behaviour
// takes it (TForm1, form/clipboard.h). What goes wrong goes to the standard
// error report: nothing here throws.
#pragma once

class QKeyEvent;
class TForm1;
class TStringGrid;

void CopySheet(const TStringGrid& sheet, TForm1& form) noexcept;
void PasteIntoSheet(const TStringGrid& sheet, TForm1& form) noexcept;
// The sheet's Ctrl+A, Ctrl+C and Ctrl+V when they reach the window instead of
// the sheet (while a run locks it, as the behaviour says): true when `event`
// was one of them and has been done.
bool SheetKeyFromWindow(TStringGrid& sheet, TForm1& form, const QKeyEvent* event) noexcept;
