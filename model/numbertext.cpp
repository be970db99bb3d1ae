#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "decimal_digits.h"

namespace {

std::string& Separator() {
    static std::string separator = ".";
    return separator;
}

// A "C" locale of our own, so that a Qt application's setlocale() cannot
// change how text is read.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

[[noreturn]] void Refuse(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' は浮動小数点数ではありません";
    throw EConvertError(std::move(message));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 … 10^27, all exact: 5^27 is the largest power of five below 2^64.
constexpr auto ExactPow10 = [] {
    std::array<Extended, 28> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// The common texts without the C library: a number of at most 19 significant
// digits is an integer below 10^19, exact in the 64-bit significand, and with
// a decimal exponent within ±27 the power of ten is exact as well, so one
// extended multiplication or division, rounded once, gives the correctly
// rounded value. That holds only while the x87 unit computes to 64 bits
// (precision control 11, which InitNumericEnvironment sets and checks); when
// anything has lowered it, or the text does not fit, the caller uses
// strtold_l. Digits are the integer and fraction digits of a checked text.
bool QuickDecimal(const char* intBegin, const char* intEnd, const char* fracBegin, const char* fracEnd,
                  int exponent, Extended& value) {
    std::uint64_t digits = 0;
    int significant = 0;
    const auto take = [&](const char* from, const char* to) {
        for (; from != to; ++from) {
            if (significant == 0 && *from == '0') continue;  // leading zeros
            if (++significant > 19) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(*from - '0');
        }
        return true;
    };
    if (!take(intBegin, intEnd) || !take(fracBegin, fracEnd)) return false;
    if (digits == 0) {  // zero, whatever the exponent
        value = 0;
        return true;
    }
    const std::ptrdiff_t power = exponent - (fracEnd - fracBegin);
    if (power < -27 || power > 27) return false;
    if ((NumericControlWord() & 0x0300) != 0x0300) return false;
    const Extended whole = static_cast<Extended>(digits);
    value = power >= 0 ? whole * ExactPow10[static_cast<size_t>(power)]
                       : whole / ExactPow10[static_cast<size_t>(-power)];
    return true;
}

}  // namespace

namespace decimal {

namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t Ten17 = 100000000000000000;
constexpr std::uint64_t Ten18 = 1000000000000000000;

// 5^0 … 5^55; 5^55 is the largest power of five below 2^128.
constexpr auto Pow5 = [] {
    std::array<u128, 56> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
    return p;
}();

// A 192-bit unsigned number, least significant word first: wide enough for a
// 64-bit significand times 5^55.
struct U192 {
    std::uint64_t w[3];

    // Bits p … p+63 (zeros above bit 191).
    std::uint64_t Bits64(int p) const {
        const int i = p / 64;
        const int r = p % 64;
        const std::uint64_t low = i < 3 ? w[i] : 0;
        const std::uint64_t high = i + 1 < 3 ? w[i + 1] : 0;
        return r == 0 ? low : (low >> r) | (high << (64 - r));
    }
    bool Bit(int p) const { return (w[p / 64] >> (p % 64)) & 1; }
    // Whether any of bits 0 … p−1 is set.
    bool AnyBelow(int p) const {
        const int i = p / 64;
        const int r = p % 64;
        for (int j = 0; j < i; ++j)
            if (w[j] != 0) return true;
        return r != 0 && (w[i] << (64 - r)) != 0;
    }
    // Whether any of bits p … 191 is set.
    bool AnyFrom(int p) const {
        if (p >= 192) return false;
        const int i = p / 64;
        if ((w[i] >> (p % 64)) != 0) return true;
        for (int j = i + 1; j < 3; ++j)
            if (w[j] != 0) return true;
        return false;
    }
};

// How the part a truncation dropped compares with half a unit of the last
// digit kept.
enum class Rest { BelowHalf, Half, AboveHalf };

struct Scaled {
    std::uint64_t floor;  // ⌊m × 2^e × 10^s⌋
    Rest rest;
};

// m × 2^e × 10^s split into its integer part and how the fraction compares
// with one half, both exact. False when the arithmetic would not fit its fixed
// width or the integer part not 64 bits; the caller then falls back.
bool Scale(std::uint64_t m, int e, int s, Scaled& out) {
    if (s >= 0) {
        // m × 5^s × 2^(e+s): the whole product in 192 bits, then a shift right
        // by −(e+s) bits, whose dropped bits decide the rounding.
        if (s >= static_cast<int>(Pow5.size())) return false;
        const int shift = -(e + s);
        if (shift < 1 || shift > 191) return false;
        const u128 p = Pow5[s];
        const u128 low = static_cast<u128>(m) * static_cast<std::uint64_t>(p);
        const u128 high = static_cast<u128>(m) * static_cast<std::uint64_t>(p >> 64);
        const u128 middle = (low >> 64) + static_cast<std::uint64_t>(high);
        const U192 product{{static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(middle),
                            static_cast<std::uint64_t>((high >> 64) + (middle >> 64))}};
        if (product.AnyFrom(shift + 64)) return false;
        out.floor = product.Bits64(shift);
        if (!product.Bit(shift - 1))
            out.rest = Rest::BelowHalf;
        else
            out.rest = product.AnyBelow(shift - 1) ? Rest::AboveHalf : Rest::Half;
        return true;
    }
    // m × 2^c ÷ 5^t with c = e − t: one 128-bit division whose remainder
    // decides the rounding.
    const int t = -s;
    if (t >= static_cast<int>(Pow5.size())) return false;
    const int c = e - t;
    u128 numerator = m;
    u128 denominator = Pow5[t];
    if (c >= 0) {
        if (c > 63) return false;
        numerator <<= c;
    } else {
        if (c < -63 || (denominator >> (127 + c)) != 0) return false;
        denominator <<= -c;
    }
    const u128 quotient = numerator / denominator;
    const u128 remainder = numerator % denominator;
    if ((quotient >> 64) != 0) return false;
    out.floor = static_cast<std::uint64_t>(quotient);
    const u128 toNext = denominator - remainder;
    out.rest = remainder < toNext ? Rest::BelowHalf : remainder == toNext ? Rest::Half : Rest::AboveHalf;
    return true;
}

}  // namespace

bool FastDigits18(Extended magnitude, Digits18& out) {
    // The x87 layout: a 64-bit significand with an explicit leading bit, then
    // sign and a 15-bit exponent biased by 16383.
    std::uint64_t m;
    std::uint16_t signExponent;
    std::memcpy(&m, &magnitude, sizeof m);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&magnitude) + 8, sizeof signExponent);
    // Negative values, zeros, subnormals and the unnormal encodings are not ours.
    if ((signExponent >> 15) != 0 || (m >> 63) == 0) return false;
    const int e2 = (signExponent & 0x7FFF) - 16383;  // 2^e2 ≤ magnitude < 2^(e2+1)
    // Within these limits every product and quotient in Scale fits its width
    // (infinities and NaNs, with the largest exponent, fall outside).
    if (e2 < -126 || e2 > 150) return false;
    const int e = e2 - 63;  // magnitude = m × 2^e

    // 10^k ≤ magnitude < 10^(k+1) holds for k = ⌊e2 × log10 2⌋ or for one
    // more; 78913 / 2^18 is log10 2 closely enough for |e2| up to well over
    // a thousand.
    int k = (e2 * 78913) >> 18;
    Scaled scaled;
    if (!Scale(m, e, 17 - k, scaled)) return false;
    if (scaled.floor >= Ten18) {
        ++k;
        if (!Scale(m, e, 17 - k, scaled)) return false;
    }
    if (scaled.floor < Ten17 || scaled.floor >= Ten18) return false;  // cannot happen; never guess

    std::uint64_t n = scaled.floor;
    if (scaled.rest == Rest::AboveHalf || (scaled.rest == Rest::Half && (n & 1) != 0)) ++n;
    if (n == Ten18) {  // 9.99…95 and up carried into the next power of ten
        n = Ten17;
        ++k;
    }
    // Two halves of nine digits, each in 32-bit arithmetic.
    auto high = static_cast<std::uint32_t>(n / 1000000000);
    auto low = static_cast<std::uint32_t>(n % 1000000000);
    for (int i = 17; i >= 9; --i, low /= 10) out.digit[i] = static_cast<char>('0' + low % 10);
    for (int i = 8; i >= 0; --i, high /= 10) out.digit[i] = static_cast<char>('0' + high % 10);
    out.exponent = k;
    return true;
}

void ToCharsDigits18(Extended magnitude, Digits18& out) {
    std::array<char, 48> buf;  // "d.ddddddddddddddddde+xxxx"
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                   std::chars_format::scientific, 17);
    out.digit[0] = buf[0];
    for (int k = 1; k < 18; ++k) out.digit[k] = buf[k + 1];  // skip the '.'
    out.exponent = 0;
    std::from_chars(buf.data() + 20 + (buf[20] == '+'), res.ptr, out.exponent);
}

void Digits18Of(Extended magnitude, Digits18& out) {
    if (!FastDigits18(magnitude, out)) ToCharsDigits18(magnitude, out);
}

}  // namespace decimal

const std::string& DecimalSeparator() { return Separator(); }

void SetDecimalSeparator(std::string separator) {
    Separator() = separator.empty() ? std::string(".") : std::move(separator);
}

std::string NumberToText(Extended value) {
    // Zero of either sign and every subnormal are written "0".
    if (!(__builtin_fabsl(value) >= std::numeric_limits<Extended>::min())) return "0";

    // The magnitude to 18 significant digits, correctly rounded: d.ddd…e±x.
    decimal::Digits18 d18;
    decimal::Digits18Of(__builtin_fabsl(value), d18);
    char* const digits = d18.digit;

    // Keep 15 digits; the 16th alone decides, halves away from zero.
    int n = 15;
    int E = d18.exponent + 1;  // value = 0.d1d2… × 10^E
    if (digits[15] >= '5') {
        int k = 14;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k < 0) {
            digits[0] = '1';
            n = 1;
            ++E;
        } else {
            ++digits[k];
        }
    }
    while (n > 1 && digits[n - 1] == '0') --n;

    // Written into a local buffer and copied once: most texts then fit the
    // string's own storage and cost no allocation at all. The longest text is
    // "-0." and 3 zeros and 15 digits, or "-d." and 14 digits and "E-4951".
    const std::string& sep = Separator();
    char small[64];
    std::string large;
    char* out = small;
    if (sep.size() + 24 > sizeof small) {
        large.resize(sep.size() + 24);
        out = large.data();
    }
    char* q = out;
    const auto put = [&q](const char* from, size_t count) { q = std::copy(from, from + count, q); };
    if (value < 0) *q++ = '-';
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            *q++ = '0';
            put(sep.data(), sep.size());
            q = std::fill_n(q, -E, '0');
            put(digits, static_cast<size_t>(n));
        } else if (n <= E) {
            put(digits, static_cast<size_t>(n));
            q = std::fill_n(q, E - n, '0');
        } else {
            put(digits, static_cast<size_t>(E));
            put(sep.data(), sep.size());
            put(digits + E, static_cast<size_t>(n - E));
        }
    } else {
        *q++ = digits[0];
        if (n > 1) {
            put(sep.data(), sep.size());
            put(digits + 1, static_cast<size_t>(n - 1));
        }
        *q++ = 'E';
        q = std::to_chars(q, q + 8, E - 1).ptr;
    }
    return std::string(out, q);
}

Extended TextToNumber(std::string_view text) {
    const std::string& sep = Separator();
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;

    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* const intBegin = p;
    while (p != end && IsDigit(*p)) ++p;
    const char* const intEnd = p;
    const char* fracBegin = p;
    const char* fracEnd = p;
    bool hasSeparator = false;
    if (static_cast<size_t>(end - p) >= sep.size() && std::string_view(p, sep.size()) == sep) {
        hasSeparator = true;
        p += sep.size();
        fracBegin = p;
        while (p != end && IsDigit(*p)) ++p;
        fracEnd = p;
    }
    if (intBegin == intEnd && !hasSeparator) Refuse(text);
    const char* expBegin = p;  // the "E", if any
    const char* expEnd = p;
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
        // One digit at a time; once the exponent reaches 500 no further digit
        // is taken, so a longer exponent leaves a digit over and is refused.
        while (p != end && IsDigit(*p) && exponent < 500) exponent = exponent * 10 + (*p++ - '0');
        if (exponentNegative) exponent = -exponent;
        expEnd = p;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end) Refuse(text);

    if (intBegin == intEnd && fracBegin == fracEnd) return negative ? -0.0L : 0.0L;  // "." alone

    Extended quick;
    if (QuickDecimal(intBegin, intEnd, fracBegin, fracEnd, exponent, quick)) return negative ? -quick : quick;

    // Rebuild the literal in the form strtold reads: "." as separator and a
    // plain exponent (an "E" without digits means exponent 0).
    const size_t length = static_cast<size_t>(expEnd - intBegin) + 4;
    char small[96];
    std::string large;
    char* literal = small;
    if (length > sizeof small) {
        large.resize(length);
        literal = large.data();
    }
    char* q = literal;
    if (negative) *q++ = '-';
    q = std::copy(intBegin, intEnd, q);
    *q++ = '.';
    q = std::copy(fracBegin, fracEnd, q);
    if (expBegin != expEnd) {
        const char* e = expBegin + 1;
        const char* const digitsBegin = e + (e != expEnd && (*e == '+' || *e == '-'));
        if (digitsBegin != expEnd) {
            *q++ = 'e';
            q = std::copy(e, expEnd, q);
        }
    }
    *q = '\0';
    const Extended value = strtold_l(literal, nullptr, CLocale());
    if (!__builtin_isfinite(value)) Refuse(text);
    return value;
}
