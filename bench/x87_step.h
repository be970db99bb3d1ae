// The simulation step as the program computed it while its numbers were the
// x87 unit's long double: each operation one x87 instruction followed by the
// checks for an infinity or a NaN, number text read by strtold_l (after a
// one-rounding quick path) and written from std::to_chars digits. For the
// benchmark only, as the baseline the software step is measured against; the
// grammar of number text and its 15-digit format are the model's own.
#pragma once

#include <string>
#include <string_view>

#include "controls.h"
#include "particle.h"
#include "simulation.h"

namespace x87step {

namespace checked {

[[noreturn]] void Raise(bool invalid);

inline long double Checked(long double r) {
    if (!__builtin_isfinite(r)) [[unlikely]]
        Raise(__builtin_isnan(r));
    return r;
}
inline long double Add(long double a, long double b) { return Checked(a + b); }
inline long double Sub(long double a, long double b) { return Checked(a - b); }
inline long double Mul(long double a, long double b) { return Checked(a * b); }
inline long double Div(long double a, long double b) {
    if (b == 0) [[unlikely]] {
        if (a == 0 || __builtin_isnan(a)) throw EInvalidOp();
        throw EZeroDivide();
    }
    return Checked(a / b);
}
inline long double Sqrt(long double a) {
    if (a < 0 || __builtin_isnan(a)) [[unlikely]] throw EInvalidOp();
    return __builtin_sqrtl(a);
}

}  // namespace checked

// The fields of TParticle in long double, with the operations a step uses.
struct Particle {
    long double X, Y, NextX, NextY, Vx, Vy, Ax, Ay, Charge, Mass;

    void CommitPos();
    void Draw(TField& field) const;
    void ShowRow(int index, TSheet& sheet) const;
};

extern Particle Particles[MaxParticles];
extern int ParticleCount;

// The model's table, field for field (the same 80 bits each).
void CopyFromModel();

long double TextToNumber(std::string_view text);
std::string NumberToText(long double value);
void CalcForce(long double k0, long double qi, long double qj, long double dx, long double dy, long double& Fx,
               long double& Fy);
void SimulationStep(const TStepInput& input, TSheet& sheet, TField& field);

}  // namespace x87step
