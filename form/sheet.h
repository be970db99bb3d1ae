// The particle sheet as the window sees it: its columns by meaning, its fixed
// header row and label column, and which cells the user can type into.
#pragma once

#include "row.h"

constexpr int SheetFixedCols = colX;  // the label column
constexpr int SheetFixedRows = HeaderRows;  // the header row

// The sheet's numbers are repainted at most once in this many ms (25 times a
// second): a running step rewrites them at every tick, faster than anyone reads.
constexpr int SheetFrameMs = 40;

// The user types into the value cells of the rows shown, while the sheet is
// enabled; the header row and the label column are the program's.
constexpr bool SheetCellEditable(int col, int row, int rowCount, bool enabled) {
    return enabled && col >= SheetFixedCols && col < SheetColCount && row >= SheetFixedRows && row < rowCount;
}
