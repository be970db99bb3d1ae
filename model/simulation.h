// The force law, one simulation step, and the timer interval that follows
// from the time step.
#pragma once

#include <cstdint>
#include <string_view>

#include "particle.h"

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

// One step over slots 0 … ParticleCount−1: each particle's own state comes from
// its sheet row, the others' positions and charges from the table. Ends at the
// first error, leaving what was done before it.
void SimulationStep(const TStepInput& input, TSheet& sheet, TField& field);

// The timer interval for a time step: dt × 1000 in extended, truncated toward
// zero to a signed 64-bit integer (0 outside that range), low 32 bits.
// Raises EOverflow when the product overflows.
std::uint32_t IntervalFromDt(Extended dt);
