// An independent reference for the model's numbers, built on MPFR: the extended
// format emulated at 64-bit precision with its exponent range and gradual
// underflow, the checked operations, the 15-digit number text, the reading of
// number texts and the force law. The model's results are compared with these
// bit for bit. Nothing here calls into the model's arithmetic or number
// text: extended values only pass through their fields, so the reference works
// the same on every processor, whatever its long double is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extended.h"

namespace ref {

// Which error an operation raised, if any.
enum class Fault { None, ZeroDivide, InvalidOp, Overflow };

const char* FaultName(Fault f);

struct Result {
    Extended value;  // meaningful only when fault is None
    Fault fault;
};

// One correctly rounded extended operation (ties to even, gradual underflow).
// x ÷ 0 is ZeroDivide, 0 ÷ 0 and the root of a negative number InvalidOp, a
// result beyond the largest finite value Overflow.
Result Add(Extended a, Extended b);
Result Sub(Extended a, Extended b);
Result Mul(Extended a, Extended b);
Result Div(Extended a, Extended b);
Result Sqrt(Extended a);

// The 15-significant-digit general format: 18 digits rounded to nearest, the
// 16th of them deciding the 15th (halves up), trailing zeros dropped,
// positional for decimal exponents −3 … 15 (0.d… × 10^E), scientific outside.
std::string NumberToText(Extended value, std::string_view separator = ".");

// Reading a number text: accepted with the correctly rounded extended value,
// or refused (bad grammar, or beyond the extended range).
struct Parsed {
    bool accepted;
    Extended value;  // meaningful only when accepted
};
Parsed TextToNumber(std::string_view text, std::string_view separator = ".");

// The value of a decimal literal such as "1e600" or "-0.1", correctly rounded;
// aborts when it is not one, so that a table cannot hold a typing error.
Extended Value(std::string_view literal);

// The force law with the reference operations, grouped as the program groups
// it; fault is the first error raised, and then Fx/Fy are not meaningful.
struct Force {
    Extended Fx, Fy;
    Fault fault;
};
Force CalcForce(Extended k0, Extended qi, Extended qj, Extended dx, Extended dy);

// The exact decimal value of the midpoint between a finite non-negative
// extended value and the next one up (for the largest finite value: the point
// above which a result overflows), as "d.ddd…E±x" with every digit needed.
std::string ExactMidpointAbove(Extended value);

// The value rounded to `digits` significant decimal digits, as "d.ddd…E±x".
std::string DecimalDigits(Extended value, int digits);

// 5^k rounded down to 128 significant bits: 5^k = (P + d) × 2^t with
// 2^127 ≤ P < 2^128 and 0 ≤ d < 1; P as two 64-bit halves.
void PowerOfFive(int k, std::uint64_t& high, std::uint64_t& low, int& t);

}  // namespace ref
