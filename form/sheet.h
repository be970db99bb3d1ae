// The particle sheet as the window sees it: its columns by meaning, its fixed
// header row and label column, and which cells the user can type into.
#pragma once

// Row 0 holds the column headers; row i + 1 the particle in slot i, in these
// columns (the order in which a particle's row is written and read back).
enum TSheetColumn : int {
    colLabel,   // the row's number; the header row leaves it empty
    colX,       // 位置x
    colY,       // 位置y
    colVx,      // 速度x
    colVy,      // 速度y
    colAx,      // 加速度x
    colAy,      // 加速度y
    colCharge,  // 電荷
    colMass,    // 質量
    SheetColCount
};

constexpr int SheetFixedCols = 1;  // the label column
constexpr int SheetFixedRows = 1;  // the header row

// The sheet's numbers are repainted at most once in this many ms (25 times a
// second): a running step rewrites them at every tick, faster than anyone reads.
constexpr int SheetFrameMs = 40;

// The user types into the value cells of the rows shown, while the sheet is
// enabled; the header row and the label column are the program's.
constexpr bool SheetCellEditable(int col, int row, int rowCount, bool enabled) {
    return enabled && col >= SheetFixedCols && col < SheetColCount && row >= SheetFixedRows && row < rowCount;
}
