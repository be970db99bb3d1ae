// Conversions between extended values and decimal numbers, exact and in
// integer arithmetic only: the 18 correctly rounded digits NumberToText starts
// from, and the correctly rounded value of a number text. Internal to the model
// library; a header of its own so that every path can be tested on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extended.h"

namespace decimal {

// A 192-bit unsigned number, least significant word first: wide enough for a
// 64-bit significand times a 128-bit power of five.
struct U192 {
    std::uint64_t w[3];

    // The top 128 bits.
    constexpr xf::detail::u128 High128() const noexcept {
        return (static_cast<xf::detail::u128>(w[2]) << 64) | w[1];
    }
    // Bits p … p+63 (zeros above bit 191).
    constexpr std::uint64_t Bits64(int p) const noexcept {
        const int i = p / 64;
        const int r = p % 64;
        const std::uint64_t low = i < 3 ? w[i] : 0;
        const std::uint64_t high = i + 1 < 3 ? w[i + 1] : 0;
        return r == 0 ? low : (low >> r) | (high << (64 - r));
    }
    constexpr bool Bit(int p) const noexcept { return (w[p / 64] >> (p % 64)) & 1; }
    // Whether any of bits 0 … p−1 is set.
    constexpr bool AnyBelow(int p) const noexcept {
        const int i = p / 64;
        const int r = p % 64;
        for (int j = 0; j < i; ++j)
            if (w[j] != 0) return true;
        return r != 0 && (w[i] << (64 - r)) != 0;
    }
    // Whether any of bits p … 191 is set.
    constexpr bool AnyFrom(int p) const noexcept {
        if (p >= 192) return false;
        const int i = p / 64;
        if ((w[i] >> (p % 64)) != 0) return true;
        for (int j = i + 1; j < 3; ++j)
            if (w[j] != 0) return true;
        return false;
    }
};

// a × b in full, from two 64 × 64-bit products (MulWide, in halves where the
// processor has no wider multiply).
constexpr U192 Mul64x128(std::uint64_t a, xf::detail::u128 b) noexcept {
    using xf::detail::MulWide;
    using xf::detail::u128;
    const u128 low = MulWide(a, static_cast<std::uint64_t>(b));
    const u128 high = MulWide(a, static_cast<std::uint64_t>(b >> 64));
    const std::uint64_t middle = static_cast<std::uint64_t>(low >> 64) + static_cast<std::uint64_t>(high);
    const bool carry = middle < static_cast<std::uint64_t>(high);
    return {{static_cast<std::uint64_t>(low), middle, static_cast<std::uint64_t>(high >> 64) + carry}};
}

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
