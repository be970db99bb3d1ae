// The window as the page drives it: built over the page's view object, told
// the page's events, asked what to paint. Everything the window decides is
// TWebForm1's (and so TForm1's); the page only draws and forwards.
#pragma once

#include <emscripten/val.h>

#include <string>

#include "controls.h"
#include "twebform1.h"

namespace page {

// Builds the window over the page's view. The decimal symbol comes first: the
// default texts show with it (an empty one, the browser's language not known, is ".").
void Open(emscripten::val view, const std::string& decimalSeparator);
void SetSeparator(const std::string& decimalSeparator);

// The page's events.
void Click(const std::string& control);
bool DragOver(const std::string& source, int x, int y, TDragState state);
void DragDrop(const std::string& source, int x, int y);
bool IconKey(const std::string& icon, TPlacementKey key, bool shift);
void IconFocusLost(const std::string& icon);
bool EnterPressesButton(bool inSheet);
void UserPressed();
void UserReleased();
void ReportClosed();

// The step timer's ticks, which the page's timer pumps.
double Pump();
double NextTickDue();
double NextTickWake();
double TickCount();

// What the window shows and holds (the page's tests ask too).
bool Running();  // whether the simulation runs, as the button shows it
std::string FieldDescription();
bool ReportOpen();
std::string Caption();
std::string HintFor(const std::string& control);
std::string ReportCopyText(const std::string& message, const std::string& selection);

// The sheet's cells.
bool CellEditable(int col, int row);
bool EditCell(int col, int row, const std::string& text);
std::string Cell(int col, int row);

// Scenes: the text to save ("" after the report), the text the page's address
// keeps (never a report), and a scene opened from the address or a file. The
// page passes a file as its bytes (a Uint8Array, which embind copies into the
// string as they are), so that the reader checks their UTF-8 and reports them.
std::string SceneText();
std::string AddressScene();
void OpenScene(const std::string& text);
void RefuseScene(double bytes);

// The sheet to and from a spreadsheet: the cells between two corners as the
// clipboard's two flavours ({ text, html }), and a spreadsheet's text pasted
// from a cell on (the window refuses what it must, with the report).
emscripten::val CopyCells(int col0, int row0, int col1, int row1);
void PasteCells(int col, int row, const std::string& text);

// What the page paints with the next frame: the field (its picture, or none),
// the drop marker over it and the sheet's rows, each with a version that
// tells whether it changed.
emscripten::val Frame();
// The field's pixels, RGBA, as a view into the module's memory: valid until
// the module next runs.
emscripten::val FieldPixels();
// The texts of the sheet's rows shown, row by row.
emscripten::val SheetTexts();

}  // namespace page
