// An independent reference for the model's numbers, built on MPFR: the extended
// format emulated at 64-bit precision with its exponent range and gradual
// underflow, the checked operations, the 15-digit number text, the reading of
// number texts and the force law. The model's results are compared with these
// bit for bit. Nothing here calls into the model.
#pragma once

#include <string>
#include <string_view>

namespace ref {

// Which error an operation raised, if any.
enum class Fault { None, ZeroDivide, InvalidOp, Overflow };

const char* FaultName(Fault f);

struct Result {
    long double value;  // meaningful only when fault is None
    Fault fault;
};

// One correctly rounded extended operation (ties to even, gradual underflow).
// x ÷ 0 is ZeroDivide, 0 ÷ 0 and the root of a negative number InvalidOp, a
// result beyond the largest finite value Overflow.
Result Add(long double a, long double b);
Result Sub(long double a, long double b);
Result Mul(long double a, long double b);
Result Div(long double a, long double b);
Result Sqrt(long double a);

// The 15-significant-digit general format: 18 digits rounded to nearest, the
// 16th of them deciding the 15th (halves up), trailing zeros dropped,
// positional for decimal exponents −3 … 15 (0.d… × 10^E), scientific outside.
std::string NumberToText(long double value, std::string_view separator = ".");

// Reading a number text: accepted with the correctly rounded extended value,
// or refused (bad grammar, or beyond the extended range).
struct Parsed {
    bool accepted;
    long double value;  // meaningful only when accepted
};
Parsed TextToNumber(std::string_view text, std::string_view separator = ".");

// The force law with the reference operations, grouped as the program groups
// it; fault is the first error raised, and then Fx/Fy are not meaningful.
struct Force {
    long double Fx, Fy;
    Fault fault;
};
Force CalcForce(long double k0, long double qi, long double qj, long double dx, long double dy);

// The exact decimal value of the midpoint between a finite non-negative
// extended value and the next one up (for the largest finite value: the point
// above which a result overflows), as "d.ddd…E±x" with every digit needed.
std::string ExactMidpointAbove(long double value);

// The value rounded to `digits` significant decimal digits, as "d.ddd…E±x".
std::string DecimalDigits(long double value, int digits);

}  // namespace ref
