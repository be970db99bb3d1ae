// A particle's row of the sheet, as the step reads it and the window writes
// it: the columns by meaning, where a slot's row is, and the value texts.
#pragma once

#include <string>

#include "particle.h"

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

constexpr int HeaderRows = 1;  // the header row above the particles' rows

// The row that shows the particle in `slot`.
constexpr int ParticleRow(int slot) { return slot + HeaderRows; }

// The particles' rows as texts by (column, row): what a step reads each
// particle's own state from.
class TRows {
public:
    // The text of a cell; the reference stays valid until the next call.
    virtual const std::string& Cells(int col, int row) const = 0;

protected:
    ~TRows() = default;
};

// The text a value column shows for a particle (colX … colMass): its value
// written with NumberToText.
std::string ValueText(const TParticle& particle, TSheetColumn col);
