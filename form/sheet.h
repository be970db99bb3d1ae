// The particle sheet as the window sees it: its columns by meaning, its fixed
// header row and label column, and which cells the user can type into.
#pragma once

#include <algorithm>

#include "row.h"

constexpr int SheetFixedCols = colX;  // the label column
constexpr int SheetFixedRows = HeaderRows;  // the header row

// The header row and the label column: the program's cells, which select nothing.
constexpr bool SheetFixedCell(int col, int row) { return col < SheetFixedCols || row < SheetFixedRows; }

// The sheet's numbers are repainted at most once in this many ms (25 times a
// second): a running step rewrites them at every tick, faster than anyone reads.
constexpr int SheetFrameMs = 40;

// The user types into the value cells of the rows shown, while the sheet is
// enabled; the header row and the label column are the program's.
constexpr bool SheetCellEditable(int col, int row, int rowCount, bool enabled) {
    return enabled && !SheetFixedCell(col, row) && col < SheetColCount && row < rowCount;
}

// Column widths, as on the desktop: a drag of a column's right border in the
// fixed row resizes it (a press within SheetBorderGrip px of it, on the
// screen, takes the border), never below SheetMinColWidth px; a double click
// there fits it to its texts.
constexpr int SheetBorderGrip = 2;   // px either side of a border
constexpr int SheetMinColWidth = 4;  // px
// The width (px, the grid line left out) that fits a column to the widest of
// its texts, `textWidth` px: the cells draw their text 2 px in from the left,
// and 2 px are left to spare on the right.
constexpr int SheetTextInset = 2;  // px
constexpr int SheetFittedColWidth(int textWidth) { return std::max(SheetMinColWidth, textWidth + SheetTextInset + 2); }
