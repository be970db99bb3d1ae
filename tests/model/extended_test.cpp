// The extended type itself, on any processor: exact widening (also in
// constant expressions), the fields, comparison and negation, truncation to an
// integer, the nearest double, encodings that are not numbers, and the tables
// of hard cases of each operation against the MPFR reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "hard_cases.h"
#include "numeric_check.h"

namespace {

using numcheck::BitsEqual;
using numcheck::FromFields;
using numcheck::H;
using numcheck::Hex;
using numcheck::kTop;
using numcheck::Largest;
using numcheck::Pow2;
using numcheck::SmallestNormal;
using numcheck::SmallestSubnormal;

// Widening happens at compile time where the program needs constants.
static_assert(Extended(1.0).SignExponent() == 0x3FFF && Extended(1.0).Significand() == kTop);
// The sign is bit 15 and the exponent is biased by 16383: 2 is 1 × 2^1, so the field is 0x3FFF + 1
// = 0x4000, and the sign makes it 0xC000. The leading 1 is stored, which is why a power of two has
// kTop as its significand and not 0.
static_assert(Extended(-2).SignExponent() == 0xC000 && Extended(-2).Significand() == kTop);
// 615 lies in [2^9, 2^10) and 263 in [2^8, 2^9), so their order already follows from the
// exponents.
static_assert(Extended(0.0001) != Extended(0.0002) && Extended(615) > Extended(263));
// Equality cannot see the sign of a zero, so it has to be asked for separately.
static_assert(Extended(-0.0) == Extended(0) && Extended(-0.0).SignBit());

// Each row is checked by its raw fields, because == would accept a zero of the wrong sign. For 615
// = 0x267, ten bits long, the significand is 615 << 54 = 0x99C0000000000000 and the exponent
// 0x3FFF + 9 = 0x4008.
TEST(ExtendedType, WideningIsExact) {
    struct Case {
        const char* name;
        Extended value;
        std::uint16_t signExponent;
        std::uint64_t significand;
    };
    // name                          value                                      sign/exponent  significand
    const Case cases[] = {
        {"+0",                          Extended(0.0),                             0x0000, 0},
        {"−0",                          Extended(-0.0),                            0x8000, 0},
        {"one",                         Extended(1.0),                             0x3FFF, kTop},
        {"0.1 as a double",             Extended(0.1),                             0x3FFB, 0xCCCCCCCCCCCCD000},
        {"largest double",              Extended(std::numeric_limits<double>::max()), 0x43FE, 0xFFFFFFFFFFFFF800},
        {"smallest normal double",      Extended(std::numeric_limits<double>::min()), 0x3C01, kTop},
        {"smallest subnormal double",   Extended(std::numeric_limits<double>::denorm_min()), 0x3BCD, kTop},
        {"a subnormal double",          Extended(-3 * std::numeric_limits<double>::denorm_min()), 0xBBCE, 0xC000000000000000},
        {"int 615",                     Extended(615),                             0x4008, 0x99C0000000000000},
        {"int −1",                      Extended(-1),                              0xBFFF, kTop},
        {"INT64_MIN",                   Extended(std::numeric_limits<std::int64_t>::min()), 0xC03E, kTop},
        {"INT64_MAX",                   Extended(std::numeric_limits<std::int64_t>::max()), 0x403D, 0xFFFFFFFFFFFFFFFE},
        {"UINT64_MAX",                  Extended(std::numeric_limits<std::uint64_t>::max()), 0x403E, ~0ULL},
        {"unsigned char",               Extended(static_cast<unsigned char>(200)), 0x4006, 0xC800000000000000},
        {"infinity",                    Extended(std::numeric_limits<double>::infinity()), 0x7FFF, kTop},
    };
    // A double's subnormals must come out as normal numbers with the leading bit moved to the top:
    // 2^-1074 gets the exponent 16383 − 1074 = 0x3BCD, and −3 × 2^-1074 = −1.5 × 2^-1073 gets
    // 0x3BCE with the sign, 0xBBCE.
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.SignExponent(), c.signExponent) << c.name;
        EXPECT_EQ(c.value.Significand(), c.significand) << c.name;
    }
    // Only the class of the result is checked for a NaN, not its sign or its exact significand.
    const Extended nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.SignExponent() & 0x7FFF, 0x7FFF);
    // The shift drops the stored leading 1 and leaves the fraction. Infinity has kTop there, which
    // shifts to 0, so a nonzero rest is what tells a NaN from an infinity.
    EXPECT_NE(nan.Significand() << 1, 0u);  // a NaN stays a NaN
    EXPECT_FALSE(nan.IsFinite());
}

// A normal double keeps 53 of the 64 significand bits, so the low 11 decide the rounding. Near 1
// the step is 2^-52: 1 + 2^-53 is a tie and goes down to the even 1.0, 1 + 3 × 2^-53 is a tie and
// goes up to 1 + 2 × 2^-52. Below 2^-1022 the step stays at 2^-1074 and fewer bits survive:
// 0x1.23456789abcdef02p-1040 keeps 34 fraction bits, and the digit a = 1010 is cut after 10 with
// more than half left over, giving c.
TEST(ExtendedType, NearestDouble) {
    struct Case {
        const char* name;
        Extended value;
        double nearest;
    };
    // name                              value                                  nearest double
    const Case cases[] = {
        {"exact",                           Extended(0.1),                         0.1},
        {"a quarter unit",                  H("0x1.00000000000004p0"),             1.0},
        {"tie to even, down",               H("0x1.00000000000008p0"),             1.0},
        {"tie to even, up",                 H("0x1.00000000000018p0"),             0x1.0000000000002p0},
        {"a hair above the tie",            H("0x1.0000000000000802p0"),           0x1.0000000000001p0},
        {"carry into the next binade",      H("0x1.fffffffffffffcp0"),             2.0},
        {"beyond the largest double",       H("0x1p1024"),                         HUGE_VAL},
        {"rounds up past the largest",      H("0x1.fffffffffffffcp1023"),          HUGE_VAL},
        {"double subnormal",                H("0x1.8p-1074"),                      0x1p-1073},
        {"below half the smallest",         H("0x1p-1076"),                        0.0},
        {"negative, into a subnormal",      H("-0x1.23456789abcdef02p-1040"),      -0x1.23456789cp-1040},
        {"extended subnormal",              SmallestSubnormal,                     0.0},
        {"−0",                              -Extended(),                           -0.0},
    };
    for (const Case& c : cases) {
        // The conversion has to be explicit here; results too large for a double are expected as
        // an infinity, not as an exception.
        const double got = static_cast<double>(c.value);
        EXPECT_EQ(got, c.nearest) << c.name << ": " << Hex(c.value);
        // 0.0 == -0.0 holds for doubles, so the line above would let a lost sign through.
        EXPECT_EQ(std::signbit(got), std::signbit(c.nearest)) << c.name;
    }
}

// −0 equals +0; subnormals order below normals; an unnormal or a NaN is
// unordered with everything, an infinity orders above every number.
TEST(ExtendedType, Comparisons) {
    // Exponent field 0 with the leading bit set. Fields 0 and 1 share the same scale, so this has
    // the value of the ordinary number with field 1 and the same significand, which the table
    // expects it to equal.
    const Extended pseudoDenormal = FromFields(false, 0, kTop | 1);
    // A nonzero exponent field without the leading bit set: not a number, although its fields
    // could be read as a small value.
    const Extended unnormal = FromFields(false, 0x3FFF, 0x1234);
    // The low bit matters: with the exponent 0x7FFF, kTop alone would be infinity.
    const Extended nan = FromFields(false, 0x7FFF, kTop | 1);
    struct Case {
        const char* name;
        Extended a, b;
        std::partial_ordering order;
    };
    // name                                  a                           b                            a <=> b
    const Case cases[] = {
        {"zeros of both signs",                 Extended(),                 -Extended(),                 std::partial_ordering::equivalent},
        {"subnormal below the smallest normal", numcheck::LargestSubnormal, SmallestNormal,              std::partial_ordering::less},
        {"negative subnormal below −0",         -SmallestSubnormal,         -Extended(),                 std::partial_ordering::less},
        {"+0 below the smallest subnormal",     Extended(),                 SmallestSubnormal,           std::partial_ordering::less},
        {"larger negative is smaller",          Extended(-3),               Extended(-2),                std::partial_ordering::less},
        {"exponent decides before significand", H("0x1.fffffffffffffffep0"), Extended(2),               std::partial_ordering::less},
        {"largest against −largest",            Largest,                    -Largest,                    std::partial_ordering::greater},
        {"pseudo-denormal by its value",        pseudoDenormal,             FromFields(false, 1, kTop | 1), std::partial_ordering::equivalent},
        {"pseudo-denormal above subnormals",    pseudoDenormal,             numcheck::LargestSubnormal,  std::partial_ordering::greater},
        {"infinity above the largest",          numcheck::Infinity,         Largest,                     std::partial_ordering::greater},
        {"−infinity below −largest",            -numcheck::Infinity,        -Largest,                    std::partial_ordering::less},
        {"unnormal is unordered",               unnormal,                   Extended(1),                 std::partial_ordering::unordered},
        {"NaN is unordered, even with itself",  nan,                        nan,                         std::partial_ordering::unordered},
    };
    // Every operator is derived from the one expected ordering. For an unordered pair all five
    // expectations below are false, so >= must not be built as the opposite of <.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE((c.a <=> c.b) == c.order);
        // C++ does not evaluate == through <=>, so the two can disagree and both are checked.
        EXPECT_EQ(c.a == c.b, c.order == std::partial_ordering::equivalent);
        EXPECT_EQ(c.a < c.b, c.order == std::partial_ordering::less);
        // The operands are swapped, which also runs the comparison in the other direction without
        // a second row in the table.
        EXPECT_EQ(c.b < c.a, c.order == std::partial_ordering::greater);
        EXPECT_EQ(c.a >= c.b, c.order == std::partial_ordering::greater || c.order == std::partial_ordering::equivalent);
    }
    // With integers and doubles on either side, as the program writes them.
    EXPECT_TRUE(Extended(615) == 615 && 0 < Extended(0.5) && Extended(-1) < 0.0);
}

// The fields are compared instead of the values, since a NaN is not equal even to itself and two
// zeros are equal whatever their signs. A negation written as 0 − v would fail for +0, where it
// gives +0 again.
TEST(ExtendedType, NegationFlipsOnlyTheSign) {
    for (const Extended v : {Extended(), Extended(1.5), SmallestSubnormal, Largest, numcheck::Infinity,
                             FromFields(false, 0x7FFF, kTop | 5)}) {
        const Extended n = -v;
        // 0x8000 is the sign bit alone; a changed exponent bit would show up here as well.
        EXPECT_EQ(n.SignExponent(), v.SignExponent() ^ 0x8000) << Hex(v);
        EXPECT_EQ(n.Significand(), v.Significand()) << Hex(v);
    }
}

// Truncation goes toward zero, and an empty result stands for a value without a 64-bit integer.
// The range is lopsided: −2^63 fits and 2^63 does not. The rows at the edge need all 64
// significand bits: 0x1.fffffffffffffffep62 is 2^63 − ½ and truncates to the largest integer,
// while −0x1.0000000000000002p63 is −2^63 − 1 and is refused.
TEST(ExtendedType, TruncationToASigned64BitInteger) {
    struct Case {
        const char* name;
        Extended value;
        std::optional<std::int64_t> result;
    };
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // name                        value                               result
    const Case cases[] = {
        {"zero",                      Extended(),                         0},
        {"below one",                 H("0x1.fffffffffffffffep-1"),       0},
        {"minus below one",           H("-0x1.fffffffffffffffep-1"),      0},
        {"subnormal",                 SmallestSubnormal,                  0},
        {"615.9",                     Extended(615.9),                    615},
        {"−49.99",                    Extended(-49.99),                   -49},
        {"2^63 − 1",                  Extended(max),                      max},
        {"2^63 − ½",                  H("0x1.fffffffffffffffep62"),       max},
        {"−2^63 fits",                -Pow2(63),                          min},
        {"2^63 does not",             Pow2(63),                           {}},
        {"−2^63 − 1 does not",        H("-0x1.0000000000000002p63"),      {}},
        {"largest",                   Largest,                            {}},
        {"infinity",                  numcheck::Infinity,                 {}},
        {"NaN",                       FromFields(false, 0x7FFF, kTop | 1), {}},
        {"unnormal",                  FromFields(false, 0x4000, 1),       {}},
    };
    // An empty optional equals only another empty one, so both a refused value that fits and a
    // number returned for one that does not are failures.
    for (const Case& c : cases) EXPECT_EQ(xf::TruncToInt64(c.value), c.result) << c.name;
}

// Encodings that are not numbers make every operation raise EInvalidOp,
// even where a number would make it raise another error (x ÷ 0).
TEST(ExtendedType, NotNumbersAreInvalidOperands) {
    for (const hard::NotANumber& n : hard::NotNumbers()) {
        SCOPED_TRACE(n.name);
        // Zero is here for the quotient n ÷ 0, which must report the invalid operand and not the
        // zero divisor; Largest brings in an operand at the edge of overflow.
        for (const Extended other : {Extended(), Extended(2), Largest}) {
            EXPECT_THROW(xf::Add(n.value, other), EInvalidOp);
            EXPECT_THROW(xf::Sub(other, n.value), EInvalidOp);
            EXPECT_THROW(xf::Mul(n.value, other), EInvalidOp);
            // Division is tried with the operand on both sides, since a check of the divisor alone
            // would miss a bad dividend.
            EXPECT_THROW(xf::Div(n.value, other), EInvalidOp);
            EXPECT_THROW(xf::Div(other, n.value), EInvalidOp);
        }
        EXPECT_THROW(xf::Sqrt(n.value), EInvalidOp);
        EXPECT_FALSE(n.value.IsFinite());
    }
}

// ---------------------------------------------------------------------------
// The hard cases against MPFR, which emulates the format independently.

using Soft = std::function<Extended(Extended, Extended)>;
using Reference = std::function<ref::Result(Extended, Extended)>;

// Three answers have to agree for each row: the program's operation, the reference and the table.
// Faults are compared first, and values only when the program's operation returned one.
void CheckTable(const char* op, const std::vector<hard::Case>& cases, const Soft& soft, const Reference& reference) {
    for (const hard::Case& c : cases) {
        SCOPED_TRACE(std::string(op) + ": " + c.name + " (" + Hex(c.a) + ", " + Hex(c.b) + ")");
        // The operation reports a fault by throwing and the reference by a field in its result;
        // the handlers below translate the first into the second. It stays None when nothing is
        // thrown.
        ref::Fault fault = ref::Fault::None;
        Extended value;
        try {
            value = soft(c.a, c.b);
        } catch (const EZeroDivide&) {
            fault = ref::Fault::ZeroDivide;
        } catch (const EInvalidOp&) {
            fault = ref::Fault::InvalidOp;
        } catch (const EOverflow&) {
            fault = ref::Fault::Overflow;
        }
        EXPECT_EQ(ref::FaultName(fault), ref::FaultName(c.fault));
        const ref::Result want = reference(c.a, c.b);
        EXPECT_EQ(ref::FaultName(want.fault), ref::FaultName(c.fault));
        // After an exception value still holds its default, so comparing it would mean nothing.
        if (fault == ref::Fault::None) {
            EXPECT_TRUE(BitsEqual(value, want.value));
            // A row may leave out its result; it then rests on the reference alone.
            if (c.result) {
                EXPECT_TRUE(BitsEqual(value, *c.result));
            }
        }
    }
}

// MPFR reads a pseudo-denormal by its value too, once the reference has
// turned it into an ordinary number; only the reference's input is adjusted.
Extended Canonical(Extended v) {
    // Exponent field 0 with the leading bit set becomes field 1 with the same significand.
    // 0000:8000000000000001 and 0001:8000000000000001 are both (2^63 + 1) × 2^-16445, so the value
    // does not change. Zeros and true subnormals have the leading bit clear and are left alone.
    if ((v.SignExponent() & 0x7FFF) == 0 && (v.Significand() >> 63) != 0)
        return FromFields(v.SignBit(), 1, v.Significand());
    return v;
}

// The 64-bit-halves multiply and divide (the WebAssembly build's) against the
// compiler's 128-bit arithmetic: the extremes, divisors just above 2^63 and
// at 2^64 − 1 (where the estimated digits are most often too large), and a
// seeded sweep.
TEST(ExtendedType, WideMultiplyAndDivideFromHalves) {
    using xf::detail::u128;
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    // A fixed seed, and a generator whose sequence the C++ standard fixes, so a failing set of
    // operands comes back on the next run.
    std::mt19937_64 rng(0x5EED);
    // Callers must keep hi < d, or the quotient would need more than 64 bits and the cast of the
    // expected value would cut it off. They also pass only divisors with the top bit set.
    const auto check = [](std::uint64_t a, std::uint64_t b, std::uint64_t hi, std::uint64_t lo, std::uint64_t d) {
        SCOPED_TRACE(Hex(a) + " " + Hex(b) + " " + Hex(hi) + " " + Hex(lo) + " " + Hex(d));
        EXPECT_TRUE(xf::detail::MulWideHalves(a, b) == static_cast<u128>(a) * b);
        // The same bits read as signed: kTop becomes −2^63 and kMax becomes −1, so the edges cover
        // negative factors too.
        const auto x = static_cast<std::int64_t>(a);
        // Only the low 32 bits of b take part, so 0x100000000 becomes 0 and kMax becomes
        // 0xFFFFFFFF.
        const auto r = static_cast<std::uint32_t>(b);
        // Widening x to a signed 128-bit type first keeps its sign in the product; r is unsigned
        // and widens without one.
        EXPECT_TRUE(xf::detail::MulBy32Halves(x, r) == static_cast<__int128>(x) * r);
        EXPECT_EQ(xf::detail::DivWideHalves(hi, lo, d), static_cast<std::uint64_t>(((static_cast<u128>(hi) << 64) | lo) / d));
    };
    // Besides the extremes, the values on both sides of 2^32, where one 64-bit half splits into
    // its own 32-bit halves, and those around 2^63.
    const std::uint64_t edges[] = {0, 1, 0xFFFFFFFF, 0x100000000, kTop, kTop + 1, kMax - 1, kMax};
    for (std::uint64_t a : edges)
        for (std::uint64_t b : edges)
            for (std::uint64_t d : {kTop, kTop + 1, kTop | 0xFFFFFFFF, kMax - 1, kMax}) {
                // The remainder keeps the high half below the divisor, as check requires.
                check(a, b, a % d, b, d);
                // The largest high half allowed, which gives the largest quotients: for d = 2^63
                // and b = kMax the dividend is 2^127 − 1 and the quotient 2^64 − 1, just short of
                // overflowing.
                check(a, b, d - 1, b, d);
            }
    for (int i = 0; i < 200000; ++i) {
        // The random shift spreads the operands over all bit lengths; plain 64-bit draws would
        // almost never have an empty upper half.
        const std::uint64_t a = rng() >> (rng() % 64), b = rng() >> (rng() % 64);
        // Setting the top bit keeps the divisor in the range check is meant for.
        std::uint64_t d = rng() | kTop;
        if (i % 4 == 0) d = kTop | (rng() & 0xFFFFFFFF);     // low half only
        if (i % 4 == 1) d = kMax - (rng() & 0xFFFF);         // next to 2^64
        // Every third high half lies within 256 of the divisor, for quotients near 2^64. The
        // subtraction cannot wrap, as d is at least 2^63. The cycles of 3 and 4 have no common
        // factor, so each kind of divisor meets each kind of high half.
        const std::uint64_t hi = i % 3 == 0 ? d - 1 - (rng() & 0xFF) : rng() % d;
        check(a, b, hi, rng(), d);
    }
}

// Rounding to nearest, ties to even, of a value cut to whole units, with the
// part cut off in 64 bits: ties both ways, the neighbours of one half, a
// sticky bit alone and on a tie, and all ones rounding up into a carry out of
// the top, which wraps.
TEST(ExtendedType, RoundHalfEven) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    // rest counts in units of 2^-64, so kTop is exactly one half: 7 with kTop goes up to 8, 6 with
    // kTop stays 6, and 6 with kTop + 1 goes up to 7. Rounding up gives 0 only from all ones, so a
    // 0 there marks the carry.
    struct Case {
        const char* name;
        std::uint64_t kept, rest, rounded;
    };
    // name                               kept       rest            rounded
    const Case cases[] = {
        {"exact",                            6,         0,              6},
        {"tie, even stays",                  6,         kTop,           6},
        {"tie, odd goes up to even",         7,         kTop,           8},
        {"just below one half",              7,         kTop - 1,       7},
        {"just above one half",              6,         kTop + 1,       7},
        {"a sticky bit alone",               7,         1,              7},
        {"almost a whole unit",              6,         kMax,           7},
        {"top bit alone, tie",               kTop,      kTop,           kTop},
        {"all ones, just below one half",    kMax,      kTop - 1,       kMax},
        {"all ones, tie: carry out",         kMax,      kTop,           0},
        {"all ones, above: carry out",       kMax,      kTop | 1,       0},
    };
    for (const Case& c : cases) EXPECT_EQ(xf::detail::RoundHalfEven(c.kept, c.rest), c.rounded) << c.name;
}

// A shift right that keeps every lost bit as a 1 in bit 0, up to shifts far
// beyond the width.
TEST(ExtendedType, ShiftRightSticky) {
    using xf::detail::u128;
    // In 0b10010 >> 3 the quotient is 0b10 and the lost bits 010 are not zero, so bit 0 is set and
    // the result is 0b11. C++ leaves a shift by 128 or more of a 128-bit value undefined, so the
    // last three rows cannot be met by a plain >>.
    struct Case {
        const char* name;
        u128 x;
        int n;
        u128 shifted;
    };
    // name                                  x                               n      shifted
    const Case cases[] = {
        {"nothing lost",                        0b1100,                         2,     0b11},
        {"a bit lost sets bit 0",               0b10010,                        3,     0b11},
        {"the lowest bit lost, by 64",          (u128{2} << 64) | 1,            64,    0b11},
        {"only bits lost, by 127",              1,                              127,   1},
        {"bit 127 to bit 0",                    u128{1} << 127,                 127,   1},
        {"the whole width",                     ~u128{0},                       128,   1},
        {"zero stays zero",                     0,                              128,   0},
        {"far beyond the width",                1,                              16000, 1},
    };
    for (const Case& c : cases) EXPECT_TRUE(xf::detail::ShiftRightSticky(c.x, c.n) == c.shifted) << c.name;
}

// One rounding to the format from a significand, the bits below it and an
// exponent that may lie outside the normal range: ties to even in the normal
// and the subnormal range, bits below those the shift into a subnormal drops
// kept as sticky, carries out of the significand into the next binade and
// from the largest subnormal into the smallest normal, and overflow.
TEST(ExtendedType, RoundPack) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    constexpr std::uint64_t kSub = kTop >> 1;  // m = 2^63 one exponent below the normal range
    // e is the biased exponent before any clamping and extra continues m downward, so the value is
    // (m + extra / 2^64) × 2^(e − 16446). With e below 1 the significand moves right by 1 − e: for
    // e = 0, kTop | 3 becomes kSub + 1 and one half, a tie that goes up to kSub + 2. For e = −63
    // the shift is 64, which leaves kTop as exactly one half of the smallest subnormal.
    struct Case {
        const char* name;
        bool negative;
        int e;
        std::uint64_t m, extra;
        std::optional<Extended> result;  // nothing: overflow
    };
    // name                                      sign   e        m           extra       result
    const Case cases[] = {
        {"normal, exact",                           false, 0x3FFF,  kTop | 4,   0,          FromFields(false, 0x3FFF, kTop | 4)},
        {"normal, tie, even stays",                 false, 0x3FFF,  kTop | 4,   kTop,       FromFields(false, 0x3FFF, kTop | 4)},
        {"normal, tie, odd goes up",                true,  0x3FFF,  kTop | 5,   kTop,       FromFields(true, 0x3FFF, kTop | 6)},
        {"normal, a sticky bit over the tie",       false, 0x3FFF,  kTop | 4,   kTop | 1,   FromFields(false, 0x3FFF, kTop | 5)},
        {"carry out into the next binade",          false, 0x3FFF,  kMax,       kTop,       FromFields(false, 0x4000, kTop)},
        {"the largest, just below the tie",         false, 0x7FFE,  kMax,       kTop - 1,   Largest},
        {"carry out of the largest: overflow",      false, 0x7FFE,  kMax,       kTop,       std::nullopt},
        {"beyond the largest exponent",             true,  0x7FFF,  kTop,       0,          std::nullopt},
        {"subnormal, exact",                        false, 0,       kTop,       0,          FromFields(false, 0, kSub)},
        {"subnormal, tie, even stays",              false, 0,       kTop | 1,   0,          FromFields(false, 0, kSub)},
        {"subnormal, tie, odd goes up",             false, 0,       kTop | 3,   0,          FromFields(false, 0, kSub + 2)},
        {"subnormal, extra sticky over the tie",    false, 0,       kTop | 1,   1,          FromFields(false, 0, kSub + 1)},
        {"carry into the smallest normal",          false, 0,       kMax,       0,          SmallestNormal},
        {"the smallest subnormal",                  false, -62,     kTop,       0,          SmallestSubnormal},
        {"half of it, tie to zero",                 false, -63,     kTop,       0,          Extended()},
        {"just above half of it",                   true,  -63,     kTop,       1,          -SmallestSubnormal},
        {"far below: −0",                           true,  -20000,  kMax,       kMax,       -Extended()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call is wrapped so that it runs inside whichever expectation applies; made
        // beforehand, its exception would leave the test before EXPECT_THROW could see it.
        const auto round = [&] { return xf::detail::RoundPack(c.negative, c.e, c.m, c.extra); };
        if (c.result)
            EXPECT_TRUE(BitsEqual(round(), *c.result));
        else
            EXPECT_THROW(round(), EOverflow);
    }
}

TEST(ExtendedType, HardCasesAgainstTheReference) {
    // Only the reference is wrapped. The program's operations get the operands as the table has
    // them, so their own reading of a pseudo-denormal is under test.
    const auto adjust = [](auto op) {
        return [op](Extended a, Extended b) { return op(Canonical(a), Canonical(b)); };
    };
    CheckTable("Add", hard::AddCases(), xf::Add, adjust(ref::Add));
    CheckTable("Sub", hard::SubCases(), xf::Sub, adjust(ref::Sub));
    CheckTable("Mul", hard::MulCases(), xf::Mul, adjust(ref::Mul));
    CheckTable("Div", hard::DivCases(), xf::Div, adjust(ref::Div));
    // A square root has one operand, so both wrappers drop the second to fit the two-operand shape
    // CheckTable calls.
    CheckTable("Sqrt", hard::SqrtCases(), [](Extended a, Extended) { return xf::Sqrt(a); },
               [](Extended a, Extended) { return ref::Sqrt(Canonical(a)); });
}

}  // namespace
