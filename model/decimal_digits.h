// The decimal digits NumberToText starts from: an extended value to 18
// significant digits, correctly rounded (ties to even, as printf and
// std::to_chars round). Internal to the model library; a header of its own so
// that the fast path can be tested digit for digit against the library's.
#pragma once

#include "extended.h"

namespace decimal {

// magnitude ≈ digit[0].digit[1]…digit[17] × 10^exponent, digit[0] not '0'.
struct Digits18 {
    char digit[18];  // ASCII '0' … '9'
    int exponent;
    bool operator==(const Digits18&) const = default;
};

// Exact integer arithmetic on the 64-bit significand. Answers for positive
// normal values from 2^-126 (about 1.2E-38) up to below 2^151 (about 2.9E45),
// which holds every quantity a simulation shows, and returns false for
// anything else.
bool FastDigits18(Extended magnitude, Digits18& out);

// std::to_chars(magnitude, scientific, 17): any positive finite value.
void ToCharsDigits18(Extended magnitude, Digits18& out);

// The fast path where it answers, std::to_chars elsewhere.
void Digits18Of(Extended magnitude, Digits18& out);

}  // namespace decimal
