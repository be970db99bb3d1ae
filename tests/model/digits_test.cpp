// The two quick paths of number text, bit for bit against the library they
// stand in for. NumberToText starts from 18 correctly rounded digits: the exact
// integer path must give, for every value it answers, what std::to_chars
// gives, and must answer for every positive normal value in its range.
// TextToNumber reads short texts without strtold_l: it must give exactly what
// strtold_l gives under the C locale.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

#include "decimal_digits.h"
#include "numbertext.h"
#include "particle.h"

namespace {

using decimal::Digits18;

// Exponents (2^e2 ≤ value < 2^(e2+1)) for which the fast path promises an answer.
constexpr int FastMin = -126;
constexpr int FastMax = 150;

std::string Hex(Extended v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", v);
    return buf;
}

std::string Show(const Digits18& d) {
    return std::string(d.digit, 1) + "." + std::string(d.digit + 1, 17) + "e" + std::to_string(d.exponent);
}

// A positive normal value from its significand (leading bit set) and e2.
Extended Make(std::uint64_t significand, int e2) {
    return std::ldexp(static_cast<Extended>(significand), e2 - 63);
}

int BinaryExponent(Extended v) {
    int e;
    std::frexp(v, &e);
    return e - 1;
}

// Compares the fast path with std::to_chars for one value; false on a mismatch.
bool Agrees(Extended v) {
    Digits18 reference;
    decimal::ToCharsDigits18(v, reference);
    Digits18 fast;
    const bool answered = decimal::FastDigits18(v, fast);
    const int e2 = BinaryExponent(v);
    const bool inRange = v >= std::numeric_limits<Extended>::min() && e2 >= FastMin && e2 <= FastMax;
    EXPECT_EQ(answered, inRange) << Hex(v);
    if (answered) {
        EXPECT_EQ(Show(fast), Show(reference)) << Hex(v);
    }
    Digits18 either;
    decimal::Digits18Of(v, either);
    EXPECT_EQ(Show(either), Show(reference)) << Hex(v);
    return answered == inRange && (!answered || fast == reference) && either == reference;
}

// Exact ties at the 18th digit round to even, carries may reach a new power of
// ten, and the powers of ten themselves sit where the decimal exponent steps.
TEST(DecimalDigits, BoundaryCases) {
    struct Case {
        const char* name;
        Extended value;
        const char* digits;  // d.ddd…e±x as Show() writes it
    };
    const Case cases[] = {
        // name                         value                              18 digits
        {"19-digit tie, even stays",    1000000000000000005.0L,            "1.00000000000000000e18"},
        {"19-digit tie, odd goes up",   1000000000000000015.0L,            "1.00000000000000002e18"},
        {"19-digit tie carries out",    9999999999999999995.0L,            "1.00000000000000000e19"},
        {"20-digit tie, even stays",    10000000000000000050.0L,           "1.00000000000000000e19"},
        {"20-digit tie, odd goes up",   10000000000000000150.0L,           "1.00000000000000002e19"},
        {"tie above half, 20 digits",   10000000000000000052.0L,           "1.00000000000000001e19"},
        {"half-integer tie, even",      123456789012345678.5L,             "1.23456789012345678e17"},
        {"half-integer tie, odd",       123456789012345677.5L,             "1.23456789012345678e17"},
        {"quarter tie, even",           12345678901234567.25L,             "1.23456789012345672e16"},
        {"quarter tie, odd",            12345678901234567.75L,             "1.23456789012345678e16"},
        {"2^-26 is a tie",              0x1p-26L,                          "1.49011611938476562e-8"},
        {"3 x 2^-26 ties upwards",      0x3p-26L,                          "4.47034835815429688e-8"},
        {"2^-27 is a tie",              0x1p-27L,                          "7.45058059692382812e-9"},
        {"exact 10^0",                  1.0L,                              "1.00000000000000000e0"},
        {"exact 10^17",                 1e17L,                             "1.00000000000000000e17"},
        {"exact 10^18",                 1e18L,                             "1.00000000000000000e18"},
        {"exact 10^27",                 1e27L,                             "1.00000000000000000e27"},
        {"nearest to 10^-5",            1e-5L,                             "1.00000000000000000e-5"},
        {"nearest to 10^-38",           1e-38L,                            "1.00000000000000000e-38"},
        {"nearest to 10^45",            1e45L,                             "1.00000000000000000e45"},
        {"just below 10^18",            999999999999999999.0L,             "9.99999999999999999e17"},
        {"rounds up to 10^18",          999999999999999999.5L,             "1.00000000000000000e18"},
        {"0.05",                        0.05L,                             "5.00000000000000000e-2"},
        {"elementary charge",           ElementaryCharge,                  "1.60217732999999993e-19"},
        {"electron mass",               ElectronMass,                      "9.10938969999999925e-31"},
        {"615",                         615.0L,                            "6.15000000000000000e2"},
        {"largest below 2^151",         Make(~0ULL, 150),                  "2.85449538541191976e45"},
        {"smallest at 2^-126",          0x1p-126L,                         "1.17549435082228751e-38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Digits18 reference;
        decimal::ToCharsDigits18(c.value, reference);
        EXPECT_EQ(Show(reference), c.digits) << Hex(c.value);
        EXPECT_TRUE(Agrees(c.value));
    }
}

// Where the decimal exponent steps: 10^k as the nearest extended value and its
// two neighbours, 9.99…e(k−1) just below, for every k the fast range spans.
TEST(DecimalDigits, AroundEveryPowerOfTen) {
    for (int k = -40; k <= 47; ++k) {
        const Extended p = std::pow(10.0L, k);  // nearest or next to it: its neighbours cover both
        for (Extended v : {std::nextafter(p, 0.0L), p, std::nextafter(p, 1e300L)})
            ASSERT_TRUE(Agrees(v)) << "k = " << k;
    }
}

// At both ends of every binary exponent: the fast path answers throughout its
// range and falls back just outside it.
TEST(DecimalDigits, AtEveryBinaryExponent) {
    for (int e2 = FastMin - 3; e2 <= FastMax + 3; ++e2) {
        for (std::uint64_t m : {1ULL << 63, (1ULL << 63) | 1, ~0ULL, ~0ULL - 1})
            ASSERT_TRUE(Agrees(Make(m, e2))) << "e2 = " << e2;
    }
    for (Extended v : {std::numeric_limits<Extended>::min(), std::numeric_limits<Extended>::max(),
                       std::numeric_limits<Extended>::denorm_min(), 0x1p-16440L})
        ASSERT_TRUE(Agrees(v));
}

// Random significands with random exponents: most within the fast range, the
// rest anywhere in the extended range, subnormals included.
TEST(DecimalDigits, SeededRandomValues) {
    std::mt19937_64 rng(0x70721C);
    int fastAnswers = 0;
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t m = rng() | (1ULL << 63);
        const int e2 = i % 4 != 3 ? FastMin + static_cast<int>(rng() % (FastMax - FastMin + 1))
                                  : -16445 + static_cast<int>(rng() % (16383 + 16445 + 1));
        const Extended v = Make(m, e2);
        if (v == 0 || !std::isfinite(v)) continue;
        ASSERT_TRUE(Agrees(v)) << "seed 0x70721C, draw " << i;
        Digits18 unused;
        fastAnswers += decimal::FastDigits18(v, unused);
    }
    EXPECT_GT(fastAnswers, 225000 - 1000);  // three quarters were drawn in range
}

// Values read back from 15-digit texts, as every position and velocity of a
// running simulation is: their 18 digits end in runs of 0 or 9, right at the
// rounding boundary of the fast path's last step.
TEST(DecimalDigits, ValuesReadFromFifteenDigitTexts) {
    SetDecimalSeparator(".");
    std::mt19937_64 rng(615263);
    for (int i = 0; i < 100000; ++i) {
        char text[40];
        const auto mantissa = static_cast<unsigned long long>(100000000000000 + rng() % 900000000000000);
        const int exponent = -40 + static_cast<int>(rng() % 86);
        std::snprintf(text, sizeof text, "%lluE%d", mantissa, exponent - 14);
        ASSERT_TRUE(Agrees(TextToNumber(text))) << text;
    }
}

// ---------------------------------------------------------------------------
// Reading: TextToNumber against strtold_l.

Extended Strtold(const std::string& text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(text.c_str(), nullptr, c);
}

// Same value, same sign of zero: the ten bytes of the format, compared whole.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Where the quick path ends: 19 significant digits, powers of ten ±27; with
// leading zeros that do not count, and ties the one rounding must settle.
TEST(QuickDecimal, BoundaryTexts) {
    SetDecimalSeparator(".");
    const char* const texts[] = {
        "9999999999999999999",     "99999999999999999999",          "18446744073709551615",
        "9223372036854775809e1",   "9223372036854775809e-1",        "000000000000000000001.5",
        "1e27",                    "1e28",                          "1e-27",
        "1e-28",                   "1.60217733E-19",                "9.1093897E-31",
        "123456789012345678.9e-9", "0.000000000000000000000000001", "0.0000000000000000000000000001",
        "1234567890123456789e8",   "1234567890123456789e9",         "-2.5",
        "-0",                      "-0e5",                          "0.0000e-300",
        "0.1",                     "0.05",                          "9000000000000000",
        "615",                     "2536146.82560553",              "-0.126807341280276",
        "1.",                      ".5",                            "1e",
    };
    for (const char* text : texts) {
        const Extended expected = Strtold(text);
        const Extended actual = TextToNumber(text);
        EXPECT_TRUE(SameBits(actual, expected)) << text << ": " << Hex(actual) << " != " << Hex(expected);
    }
}

// Random texts of 1 to 21 significant digits, with and without leading zeros,
// the separator anywhere or nowhere, and exponents that put about half of them
// outside the quick path's range.
TEST(QuickDecimal, SeededRandomTexts) {
    SetDecimalSeparator(".");
    std::mt19937_64 rng(0x7E47);
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        if (rng() % 4 == 0) text += rng() % 2 ? '-' : '+';
        std::string digits(static_cast<size_t>(rng() % 4 == 0 ? rng() % 3 : 0), '0');
        const int count = 1 + static_cast<int>(rng() % 21);
        digits += static_cast<char>('1' + rng() % 9);
        for (int k = 1; k < count; ++k) digits += static_cast<char>('0' + rng() % 10);
        const size_t point = rng() % (digits.size() + 2);  // past the end: no separator
        if (point <= digits.size()) digits.insert(point, ".");
        text += digits;
        if (rng() % 3 != 0) {
            text += rng() % 2 ? 'E' : 'e';
            text += std::to_string(static_cast<int>(rng() % 81) - 40);
        }
        const Extended expected = Strtold(text);
        const Extended actual = TextToNumber(text);
        ASSERT_TRUE(SameBits(actual, expected)) << text << ": " << Hex(actual) << " != " << Hex(expected);
    }
}

// The quick path is one rounding to 64 bits only while the x87 unit computes
// to 64 bits; with the precision lowered to 53 bits it must stand aside.
TEST(QuickDecimal, LoweredPrecisionFallsBackToTheLibrary) {
    SetDecimalSeparator(".");
    struct Restore {
        ~Restore() { InitNumericEnvironment(); }
    } restore;
    const char* const texts[] = {"0.1", "2536146.82560553", "1.60217733E-19", "1e27"};
    Extended expected[std::size(texts)];
    for (size_t k = 0; k < std::size(texts); ++k) expected[k] = Strtold(texts[k]);
    const unsigned short double53 = 0x027F;  // precision control 10: 53 bits
    __asm__ volatile("fldcw %0" : : "m"(double53));
    ASSERT_EQ(NumericControlWord() & 0x0300, 0x0200);
    for (size_t k = 0; k < std::size(texts); ++k) {
        const Extended actual = TextToNumber(texts[k]);
        EXPECT_TRUE(SameBits(actual, expected[k])) << texts[k] << ": " << Hex(actual);
    }
}

}  // namespace
