// The force law and one simulation step.
#pragma once

#include <string_view>

#include "particle.h"
#include "row.h"

// Put in place of a coordinate difference that is exactly 0: the double nearest
// to 0.0001, widened exactly.
constexpr Extended ZeroNudge = Extended(0.0001);  // px

// The push of particle j on particle i (not the inverse-square law: the x part
// is divided by dy and the y part by dx). k0: force constant; qi, qj: charges
// in C; dx = xi − xj, dy = yi − yj in px. Writes Fx, Fy (+x right, +y down).
// Raises EZeroDivide / EInvalidOp when both differences are 0, EOverflow on
// extreme inputs.
void CalcForce(const Extended& k0, const Extended& qi, const Extended& qj, const Extended& dx,
               const Extended& dy, Extended& Fx, Extended& Fy);

// What a step reads besides the sheet and the table.
struct TStepInput {
    std::string_view k0Text;  // text of the force-constant field
    std::string_view dtText;  // text of the time-step field, s
    bool drawLocus;           // keep trails: the field is not cleared first
    bool arrowREqualZero;     // zero differences go to the force law unchanged
};

// Where a step shows what it did: the field is cleared after k0 and dt have
// been read (unless trails are kept), and each particle is shown once its
// position is committed, in slot order.
class TStepView {
public:
    virtual void ClearField() = 0;
    virtual void ShowParticle(int slot) = 0;

protected:
    ~TStepView() = default;
};

// One step over slots 0 … ParticleCount−1: each particle's own state comes from
// its row, the others' positions and charges from the table. Ends at the
// first error, leaving what was done before it.
void StepParticles(const TStepInput& input, const TRows& rows, TStepView& view);
