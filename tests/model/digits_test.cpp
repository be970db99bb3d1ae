// The paths of number text one by one, against the MPFR reference. Writing
// starts from 18 correctly rounded digits: the exact integer path for common
// magnitudes, the path through 128-bit powers of ten for the rest, and the
// big-integer comparison that settles what that path cannot; each must give
// the reference's digits wherever it answers. Reading goes the same ways:
// the quick path through powers of ten and the big-integer comparison, each
// run on its own, must give the reference's value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "decimal_digits.h"
#include "mpfr_reference.h"
#include "numbertext.h"
#include "numeric_check.h"
#include "particle.h"
#include "powers_of_five.h"

namespace {

using decimal::Digits18;
using decimal::Path;
using numcheck::FromFields;
using numcheck::H;
using numcheck::Hex;
using numcheck::kTop;

// Exponents (2^e2 ≤ value < 2^(e2+1)) for which the exact integer path answers.
constexpr int FastMin = -126;
constexpr int FastMax = 150;

// In the reference's form "d.ddd…E±x".
std::string Show(const Digits18& d) {
    return std::string(d.digit, 1) + "." + std::string(d.digit + 1, 17) + "E" + std::to_string(d.exponent);
}

// A positive normal value from its significand (leading bit set) and e2.
Extended Make(std::uint64_t significand, int e2) { return FromFields(false, numcheck::Biased(e2), significand); }

int BinaryExponent(Extended v) { return static_cast<int>(v.SignExponent() & 0x7FFF) - 16383; }

// Every path against the reference for one positive normal value; false on
// a mismatch.
bool Agrees(Extended v) {
    const std::string reference = ref::DecimalDigits(v, 18);
    Digits18 fast, table, exact, either;
    const bool answered = decimal::FastDigits18(v, fast);
    const int e2 = BinaryExponent(v);
    const bool inRange = e2 >= FastMin && e2 <= FastMax;
    EXPECT_EQ(answered, inRange) << Hex(v);
    if (answered) {
        EXPECT_EQ(Show(fast), reference) << Hex(v);
    }
    decimal::TableDigits18(v, table);
    decimal::TableDigits18(v, exact, Path::Exact);
    decimal::Digits18Of(v, either);
    EXPECT_EQ(Show(table), reference) << Hex(v);
    EXPECT_EQ(Show(exact), reference) << Hex(v);
    EXPECT_EQ(Show(either), reference) << Hex(v);
    return answered == inRange && (!answered || Show(fast) == reference) && Show(table) == reference &&
           Show(exact) == reference && Show(either) == reference;
}

// Exact ties at the 18th digit round to even, carries may reach a new power of
// ten, and the powers of ten themselves sit where the decimal exponent steps.
TEST(DecimalDigits, BoundaryCases) {
    struct Case {
        const char* name;
        Extended value;
        const char* digits;  // as the reference writes them
    };
    const Extended largestBelow2p151 = Make(~0ULL, 150);
    const Case cases[] = {
        // name                         value                                    18 digits
        {"19-digit tie, even stays",    ref::Value("1000000000000000005"),       "1.00000000000000000E18"},
        {"19-digit tie, odd goes up",   ref::Value("1000000000000000015"),       "1.00000000000000002E18"},
        {"19-digit tie carries out",    ref::Value("9999999999999999995"),       "1.00000000000000000E19"},
        {"20-digit tie, even stays",    ref::Value("10000000000000000050"),      "1.00000000000000000E19"},
        {"20-digit tie, odd goes up",   ref::Value("10000000000000000150"),      "1.00000000000000002E19"},
        {"tie above half, 20 digits",   ref::Value("10000000000000000052"),      "1.00000000000000001E19"},
        {"half-integer tie, even",      ref::Value("123456789012345678.5"),      "1.23456789012345678E17"},
        {"half-integer tie, odd",       ref::Value("123456789012345677.5"),      "1.23456789012345678E17"},
        {"quarter tie, even",           ref::Value("12345678901234567.25"),      "1.23456789012345672E16"},
        {"quarter tie, odd",            ref::Value("12345678901234567.75"),      "1.23456789012345678E16"},
        {"2^-26 is a tie",              H("0x1p-26"),                            "1.49011611938476562E-8"},
        {"3 x 2^-26 ties upwards",      H("0x3p-26"),                            "4.47034835815429688E-8"},
        {"2^-27 is a tie",              H("0x1p-27"),                            "7.45058059692382812E-9"},
        {"exact 10^0",                  Extended(1),                             "1.00000000000000000E0"},
        {"exact 10^17",                 ref::Value("1e17"),                      "1.00000000000000000E17"},
        {"exact 10^18",                 ref::Value("1e18"),                      "1.00000000000000000E18"},
        {"exact 10^27",                 ref::Value("1e27"),                      "1.00000000000000000E27"},
        {"nearest to 10^-5",            ref::Value("1e-5"),                      "1.00000000000000000E-5"},
        {"nearest to 10^-38",           ref::Value("1e-38"),                     "1.00000000000000000E-38"},
        {"nearest to 10^45",            ref::Value("1e45"),                      "1.00000000000000000E45"},
        {"just below 10^18",            ref::Value("999999999999999999"),        "9.99999999999999999E17"},
        {"rounds up to 10^18",          ref::Value("999999999999999999.5"),      "1.00000000000000000E18"},
        {"0.05",                        ref::Value("0.05"),                      "5.00000000000000000E-2"},
        {"elementary charge",           ElementaryCharge,                        "1.60217732999999993E-19"},
        {"electron mass",               ElectronMass,                            "9.10938969999999925E-31"},
        {"615",                         Extended(615),                           "6.15000000000000000E2"},
        {"largest below 2^151",         largestBelow2p151,                       "2.85449538541191976E45"},
        {"smallest at 2^-126",          H("0x1p-126"),                           "1.17549435082228751E-38"},
        {"largest finite",              numcheck::Largest,                       "1.18973149535723177E4932"},
        {"smallest normal",             numcheck::SmallestNormal,                "3.36210314311209351E-4932"},
        {"nearest to 10^4000",          ref::Value("1e4000"),                    "1.00000000000000000E4000"},
        {"nearest to 10^-4000",         ref::Value("1e-4000"),                   "1.00000000000000000E-4000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ref::DecimalDigits(c.value, 18), c.digits) << Hex(c.value);
        EXPECT_TRUE(Agrees(c.value));
    }
}

// Where the decimal exponent steps: 10^k as the nearest extended value and its
// two neighbours, for every k of the normal range.
TEST(DecimalDigits, AroundEveryPowerOfTen) {
    for (int k = -4931; k <= 4932; k += k > -60 && k < 60 ? 1 : 7) {
        const Extended p = ref::Value("1e" + std::to_string(k));
        for (Extended v : {numcheck::NextToward0(p), p, numcheck::NextAway(p)})
            ASSERT_TRUE(Agrees(v)) << "k = " << k;
    }
}

// At both ends of every binary exponent the exact path covers, and every
// twentieth exponent beyond it.
TEST(DecimalDigits, AtBinaryExponents) {
    for (int e2 = -16382; e2 <= 16383; e2 += e2 >= FastMin - 3 && e2 <= FastMax + 3 ? 1 : 20) {
        for (std::uint64_t m : {kTop, kTop | 1, ~std::uint64_t{0}, ~std::uint64_t{0} - 1})
            ASSERT_TRUE(Agrees(Make(m, e2))) << "e2 = " << e2;
    }
}

// Random significands with random exponents: most where simulations live,
// the rest anywhere in the normal range.
TEST(DecimalDigits, SeededRandomValues) {
    std::mt19937_64 rng(0x70721C);
    for (int i = 0; i < 20000; ++i) {
        const int e2 = i % 4 != 3 ? FastMin + static_cast<int>(rng() % (FastMax - FastMin + 1))
                                  : -16382 + static_cast<int>(rng() % (16383 + 16382 + 1));
        ASSERT_TRUE(Agrees(Make(rng() | kTop, e2))) << "seed 0x70721C, draw " << i;
    }
}

// Values read back from 15-digit texts, as every position and velocity of a
// running simulation is: their 18 digits end in runs of 0 or 9, right at the
// rounding boundary of the last step.
TEST(DecimalDigits, ValuesReadFromFifteenDigitTexts) {
    SetDecimalSeparator(".");
    std::mt19937_64 rng(615263);
    for (int i = 0; i < 20000; ++i) {
        const auto mantissa = 100000000000000 + rng() % 900000000000000;
        const int exponent = i % 5 == 0 ? -4900 + static_cast<int>(rng() % 9800) : -40 + static_cast<int>(rng() % 86);
        const std::string text = std::to_string(mantissa) + "E" + std::to_string(exponent - 14);
        ASSERT_TRUE(Agrees(ref::Value(text))) << text;
    }
}

// The table of powers of five, entry by entry, against MPFR.
TEST(DecimalDigits, PowersOfFiveTable) {
    for (int q = decimal::PowerOfFiveMinQ; q <= decimal::PowerOfFiveMaxQ; ++q) {
        std::uint64_t high, low;
        int t;
        ref::PowerOfFive(q * decimal::PowerOfFiveStep, high, low, t);
        const decimal::PowerOfFive& entry = decimal::PowersOfFive[q - decimal::PowerOfFiveMinQ];
        EXPECT_EQ(entry.high, high) << "5^" << q * decimal::PowerOfFiveStep;
        EXPECT_EQ(entry.low, low) << "5^" << q * decimal::PowerOfFiveStep;
        EXPECT_EQ(entry.exponent, t) << "5^" << q * decimal::PowerOfFiveStep;
    }
}

// The exact powers of five, entry by entry, against MPFR: 5^k shifted up to
// 128 significant bits is MPFR's P, and the table ends at the last power below
// 2^128, whose successor does not fit. The step of the rounded table is the
// largest power of five below 2^63, which BigUint multiplies by one word.
TEST(DecimalDigits, ExactPowersOfFiveTable) {
    using u128 = unsigned __int128;
    for (int k = 0; k <= decimal::ExactPowerOfFiveMax; ++k) {
        std::uint64_t high, low;
        int t;
        ref::PowerOfFive(k, high, low, t);
        ASSERT_LE(t, 0) << "5^" << k;
        const u128 shifted = decimal::ExactPowersOfFive[k] << -t;
        EXPECT_EQ(static_cast<std::uint64_t>(shifted >> 64), high) << "5^" << k;
        EXPECT_EQ(static_cast<std::uint64_t>(shifted), low) << "5^" << k;
        EXPECT_EQ(shifted >> -t, decimal::ExactPowersOfFive[k]) << "5^" << k << " has bits above 2^128";
    }
    EXPECT_GT(decimal::ExactPowersOfFive[decimal::ExactPowerOfFiveMax], ~u128{0} / 5);
    const u128 step = decimal::ExactPowersOfFive[decimal::PowerOfFiveStep];
    EXPECT_LT(step, u128{1} << 63);
    EXPECT_GE(step * 5, u128{1} << 63);
}

// a × b by shift and add on three words, one bit of a at a time.
decimal::U192 ShiftAndAdd(std::uint64_t a, unsigned __int128 b) {
    std::uint64_t sum[3] = {};
    std::uint64_t addend[3] = {static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(b >> 64), 0};
    for (int bit = 0; bit < 64; ++bit) {
        if ((a >> bit) & 1) {
            unsigned carry = 0;
            for (int i = 0; i < 3; ++i) {
                const std::uint64_t t = sum[i] + addend[i];
                const std::uint64_t u = t + carry;
                carry = (t < sum[i]) + (u < t);
                sum[i] = u;
            }
        }
        addend[2] = (addend[2] << 1) | (addend[1] >> 63);
        addend[1] = (addend[1] << 1) | (addend[0] >> 63);
        addend[0] <<= 1;
    }
    return {{sum[0], sum[1], sum[2]}};
}

// The 64 × 128-bit product the conversions scale by: words written out for
// the extremes and a carry out of the middle word, then products of edge
// values and a seeded sweep against shift and add.
TEST(DecimalDigits, WideProductOfASignificandAndA128BitNumber) {
    using u128 = unsigned __int128;
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    const auto words = [](const decimal::U192& x) { return std::vector<std::uint64_t>{x.w[0], x.w[1], x.w[2]}; };
    struct Case {
        const char* name;
        std::uint64_t a;
        u128 b;
        std::uint64_t w0, w1, w2;
    };
    // name                                 a       b                               w0      w1                  w2
    const Case cases[] = {
        {"zero",                               0,      ~u128{0},                       0,      0,                  0},
        {"one",                                1,      (u128{5} << 64) | 7,            7,      5,                  0},
        {"all ones by one",                    kMax,   1,                              kMax,   0,                  0},
        {"all ones by all ones",               kMax,   ~u128{0},                       1,      kMax,               kMax - 1},
        {"carry out of the middle word",       kMax,   (u128{1} << 65) - 1,            1,      kMax - 2,           1},
        {"2^63 × 2^127",                       kTop,   u128{1} << 127,                 0,      0,                  kTop >> 1},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint64_t> want{c.w0, c.w1, c.w2};
        EXPECT_EQ(words(decimal::Mul64x128(c.a, c.b)), want) << c.name;
        EXPECT_EQ(words(ShiftAndAdd(c.a, c.b)), want) << c.name << " (shift and add)";
    }
    u128 five55 = 1;  // the largest power of five the conversions use
    for (int i = 0; i < 55; ++i) five55 *= 5;
    const std::uint64_t edgesA[] = {0, 1, 5, 0xFFFFFFFF, 0x100000000, kTop, kTop + 1, kMax - 1, kMax};
    const u128 edgesB[] = {0, 1, kMax, u128{1} << 64, five55, u128{1} << 127, ~u128{0} - 1, ~u128{0}};
    const auto agrees = [&](std::uint64_t a, u128 b) {
        if (words(decimal::Mul64x128(a, b)) == words(ShiftAndAdd(a, b))) return true;
        ADD_FAILURE() << std::hex << a << " × " << static_cast<std::uint64_t>(b >> 64) << ":"
                      << static_cast<std::uint64_t>(b);
        return false;
    };
    for (std::uint64_t a : edgesA)
        for (u128 b : edgesB) agrees(a, b);
    std::mt19937_64 rng(0x192);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t a = rng() >> (rng() % 64);
        const u128 b = ((static_cast<u128>(rng()) << 64) | rng()) >> (rng() % 128);
        if (!agrees(a, b)) break;
    }
}

// ---------------------------------------------------------------------------
// Reading: the quick path and the big-integer comparison each on their own.

// Both paths for one text of digits, separator "."; false on a mismatch.
bool ReadsLikeReference(const std::string& integer, const std::string& fraction, int exponent, bool negative) {
    const std::string text = (negative ? "-" : "") + integer + "." + fraction + "E" + std::to_string(exponent);
    const ref::Parsed want = ref::TextToNumber(text);
    bool ok = true;
    for (const Path path : {Path::Auto, Path::Exact}) {
        Extended got;
        const bool accepted = decimal::ToExtended({integer, fraction, exponent, negative}, got, path);
        const char* const name = path == Path::Auto ? "auto" : "exact";
        if (accepted != want.accepted) {
            ADD_FAILURE() << text.substr(0, 200) << " (" << name << "): " << (accepted ? "accepted" : "refused")
                          << ", reference " << (want.accepted ? Hex(want.value) : "refuses");
            ok = false;
        } else if (accepted && !numcheck::SameBits(got, want.value)) {
            ADD_FAILURE() << text.substr(0, 200) << " (" << name << "): " << Hex(got) << ", reference "
                          << Hex(want.value);
            ok = false;
        }
    }
    return ok;
}

std::string RandomDigits(std::mt19937_64& rng, size_t n) {
    std::string s;
    for (size_t k = 0; k < n; ++k) s += static_cast<char>('0' + rng() % 10);
    return s;
}

// digits × 10^exponent written with an exponent a text can have (±4999):
// the rest of the exponent moves the decimal separator.
struct Placed {
    std::string integer, fraction;
    int exponent;
};

Placed Place(const std::string& digits, int exponent) {
    const int written = std::clamp(exponent, -4999, 4999);
    const int s = exponent - written;  // digits × 10^s before the written exponent
    const int n = static_cast<int>(digits.size());
    if (s >= 0) return {digits + std::string(static_cast<size_t>(s), '0'), "", written};
    if (-s <= n) return {digits.substr(0, static_cast<size_t>(n + s)), digits.substr(static_cast<size_t>(n + s)), written};
    return {"", std::string(static_cast<size_t>(-s - n), '0') + digits, written};
}

bool ReadsLikeReference(const std::string& digits, int exponent, bool negative) {
    const Placed p = Place(digits, exponent);
    return ReadsLikeReference(p.integer, p.fraction, p.exponent, negative);
}

TEST(ReadDecimal, SeededRandomNumbers) {
    std::mt19937_64 rng(0x7E4D);
    int failures = 0;
    for (int k = 0; k < 20000 && failures < 10; ++k) {
        const size_t n = 1 + rng() % (k % 10 == 0 ? 120 : 40);
        std::string digits = RandomDigits(rng, n);
        const size_t point = rng() % (n + 1);
        const int exponent = k % 3 == 0 ? static_cast<int>(rng() % 9999) - 4999 : static_cast<int>(rng() % 81) - 40;
        failures += !ReadsLikeReference(digits.substr(0, point), digits.substr(point), exponent, rng() & 1);
    }
}

// Texts on and a hair beside the midpoints between neighbouring extended
// values, at the edges of the range and across it: the quick path must hand
// every one of them to the comparison, which must settle it.
TEST(ReadDecimal, MidpointsAndTheirNeighbours) {
    std::mt19937_64 rng(0x3D9);
    std::vector<Extended> bases = {numcheck::Largest, numcheck::NextToward0(numcheck::Largest),
                                   numcheck::SmallestNormal, numcheck::LargestSubnormal, Extended(),
                                   numcheck::SmallestSubnormal, FromFields(false, 0, 2), Extended(1),
                                   ref::Value("1e27"), ref::Value("0.1")};
    for (int k = 0; k < 200; ++k) bases.push_back(numcheck::Abs(numcheck::RandomNormal(rng, 1, 32766)));
    for (int k = 0; k < 20; ++k) bases.push_back(numcheck::Abs(numcheck::RandomSubnormal(rng)));
    int failures = 0;
    for (const Extended base : bases) {
        const std::string mid = ref::ExactMidpointAbove(base);  // d.ddd…E±x
        const size_t e = mid.find('E');
        const std::string digits = mid.substr(0, 1) + (e > 2 ? mid.substr(2, e - 2) : "");
        const int exponent = std::stoi(mid.substr(e + 1)) - static_cast<int>(digits.size()) + 1;
        std::string below = digits;  // the last digit is not 0: trailing zeros are gone
        --below.back();
        failures += !ReadsLikeReference(digits, exponent, rng() & 1);
        failures += !ReadsLikeReference(digits + "0000001", exponent - 7, rng() & 1);
        failures += !ReadsLikeReference(below + "9999999", exponent - 7, rng() & 1);
        if (failures > 10) break;
    }
}

// Very long texts: beyond the digits that can matter only whether any of the
// rest is not zero counts.
TEST(ReadDecimal, LongDigitStrings) {
    const std::string mid = ref::ExactMidpointAbove(Extended(1));  // 1 + 2^-64, all 65 digits
    std::string digits;
    for (char c : mid.substr(0, mid.find('E')))
        if (c != '.') digits += c;
    const int exponent = -static_cast<int>(digits.size()) + 1;
    const std::string zeros(20000, '0');
    ReadsLikeReference(digits + zeros, exponent - 20000, false);          // the midpoint, 20 000 zeros after it
    ReadsLikeReference(digits + zeros + "1", exponent - 20001, false);    // a hair above it, far out
    ReadsLikeReference("1", std::string(20000, '9'), 0, false);           // just below 2
    ReadsLikeReference("0", zeros + "1", 4999, false);                    // 10^-15002
    ReadsLikeReference("", zeros + "1", 4999, true);
    ReadsLikeReference(std::string(12500, '7'), -12490, false);           // more digits than any midpoint has
    ReadsLikeReference(std::string(12500, '7') + "5", -12490, false);
    ReadsLikeReference("0", zeros + std::string(3000, '3'), 4999, false);
    // The smallest subnormal's lower midpoint, exactly and then a hair above.
    const std::string tiny = ref::ExactMidpointAbove(Extended());
    std::string tinyDigits;
    for (char c : tiny.substr(0, tiny.find('E')))
        if (c != '.') tinyDigits += c;
    const int tinyExponent = std::stoi(tiny.substr(tiny.find('E') + 1)) - static_cast<int>(tinyDigits.size()) + 1;
    ReadsLikeReference(tinyDigits, tinyExponent, false);
    ReadsLikeReference(tinyDigits + zeros + "1", tinyExponent - 20001, true);
}

}  // namespace
