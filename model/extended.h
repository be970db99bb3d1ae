// The number type of every physical quantity, and the checked arithmetic that
// turns division by zero, invalid operations and overflow into errors.
#pragma once

#include <cmath>
#include <limits>

#include "errors.h"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::has_denorm == std::denorm_present,
              "torvik computes in the 80-bit extended format (64-bit significand, 15-bit "
              "exponent, gradual underflow): long double on this platform is something else");

#if defined(__FAST_MATH__) || defined(__FP_FAST_FMAL)
#error "torvik must not be built with fast-math or fused long double arithmetic"
#endif

// 80-bit extended: 64-bit significand, round to nearest with ties to even.
using Extended = long double;

// Every operation below is one correctly rounded extended operation. The result
// is checked instead of relying on FPU traps, which the compiler may reorder:
// a NaN from finite operands is an invalid operation, an infinity an overflow.
// Underflow is gradual and silent.
namespace xf {

[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseOverflow();

inline Extended Checked(Extended r) {
    if (!__builtin_isfinite(r)) [[unlikely]] {
        if (__builtin_isnan(r)) RaiseInvalidOp();
        RaiseOverflow();
    }
    return r;
}

inline Extended Add(Extended a, Extended b) { return Checked(a + b); }
inline Extended Sub(Extended a, Extended b) { return Checked(a - b); }
inline Extended Mul(Extended a, Extended b) { return Checked(a * b); }

// x ÷ 0 is a division by zero, 0 ÷ 0 an invalid operation (as on the x87 unit).
inline Extended Div(Extended a, Extended b) {
    if (b == 0) [[unlikely]] {
        if (a == 0 || __builtin_isnan(a)) RaiseInvalidOp();
        RaiseZeroDivide();
    }
    return Checked(a / b);
}

inline Extended Sqrt(Extended a) {
    if (a < 0 || __builtin_isnan(a)) [[unlikely]] RaiseInvalidOp();
    return __builtin_sqrtl(a);
}

}  // namespace xf

// Puts the x87 unit into the state the arithmetic above relies on: 64-bit
// significand, round to nearest, exceptions masked (control word 0x037F), and
// checks that it took. Throws Exception when the unit cannot be set.
void InitNumericEnvironment();

// The x87 control word in force now.
unsigned short NumericControlWord();
