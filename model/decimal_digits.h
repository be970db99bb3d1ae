// Conversions between extended values and decimal numbers, exact and in
// integer arithmetic only: the 18 correctly rounded digits NumberToText starts
// from, and the correctly rounded value of a number text. Internal to the model
// library; a header of its own so that every path can be tested on its own.
#pragma once

#include <string>
#include <string_view>

#include "extended.h"

namespace decimal {

// magnitude ≈ digit[0].digit[1]…digit[17] × 10^exponent, digit[0] not '0'.
struct Digits18 {
    char digit[18];  // ASCII '0' … '9'
    int exponent;
    bool operator==(const Digits18&) const = default;
};

// Auto takes a quick path wherever its own error bound shows that it decides,
// and settles the rest (values on or next to a rounding boundary) by an exact
// comparison in big integers. Exact ends in that comparison every time; it is
// there so that tests can check the big-integer path on any input.
enum class Path { Auto, Exact };

// Exact integer arithmetic on the 64-bit significand. Answers for positive
// normal values from 2^-126 (about 1.2E-38) up to below 2^151 (about 2.9E45),
// which holds every quantity a simulation shows, and returns false for
// anything else.
bool FastDigits18(Extended magnitude, Digits18& out);

// Any positive normal value: the significand times a 128-bit power of ten.
void TableDigits18(Extended magnitude, Digits18& out, Path path = Path::Auto);

// The first path that answers, for any positive normal value.
void Digits18Of(Extended magnitude, Digits18& out);

// A number text taken apart: the digits of the integer part and of the
// fraction (ASCII digits only, either may be empty), the decimal exponent
// written after them, and the sign.
struct DecimalNumber {
    std::string_view integer;
    std::string_view fraction;
    int exponent;
    bool negative;
};

// The decimal value correctly rounded to extended (ties to even, gradual
// underflow down to a signed zero), for any number of digits. False when the
// magnitude rounds beyond the largest finite value.
bool ToExtended(const DecimalNumber& number, Extended& out, Path path = Path::Auto);

// The grammar of a number text (blanks, sign, digits, separator, exponent
// read up to the 500 rule, blanks): false when the text does not have it.
bool ParseNumberText(std::string_view text, std::string_view separator, DecimalNumber& out);

// The 15-digit general format from 18 correctly rounded digits of the
// magnitude: the 16th digit decides, halves away from zero, trailing zeros
// dropped; positional for 0.0001 up to below 1E15, scientific elsewhere.
std::string GeneralText(Digits18 digits, bool negative, std::string_view separator);

}  // namespace decimal
