// Hard cases of the extended arithmetic, one table per operation: ties to
// even, results on the subnormal boundary and at the smallest subnormal, the
// overflow threshold, exact cancellation, signed zeros, roots of perfect
// squares and of their neighbours, the largest and smallest finite values.
// Each case names what it exercises and, where it is known by reasoning
// alone, its result; the tests compare every case with the x87 unit (on
// x86-64) and with MPFR (everywhere) as well.
#pragma once

#include <optional>
#include <vector>

#include "mpfr_reference.h"
#include "numeric_check.h"

namespace hard {

using numcheck::FromFields;
using numcheck::H;
using numcheck::kTop;
using numcheck::Largest;
using numcheck::LargestSubnormal;
using numcheck::NextAway;
using numcheck::NextToward0;
using numcheck::Pow2;
using numcheck::SmallestNormal;
using numcheck::SmallestSubnormal;
using ref::Fault;

// Builds tables of operands with the outcome expected of one correctly rounded 80-bit operation:
// 64 significand bits, ties to even, gradual underflow. Value, Oracle and Raises are the three
// ways to make a row: a known result, no stated result, or an expected error. A row with neither
// an error nor a result leaves the answer to whatever the caller compares with. The tables are
// functions that return a fresh vector, built from the constants below, and NotNumbers supplies
// the encodings that lie outside these tables.
struct Case {
    const char* name;
    // For the operations with two operands a is the left one: the minuend in SubCases and the
    // dividend in DivCases.
    Extended a, b;                    // b is unused for the root
    Fault fault;                      // the error the operation raises, if any
    // Empty both for a row that raises and for one whose result is not stated, so look at fault
    // first to tell the two apart.
    std::optional<Extended> result;   // when there is no error and it is known
};

// All four arguments are required, so the rows for the root pass Zero for the operand they do not
// use.
inline Case Value(const char* name, Extended a, Extended b, Extended r) { return {name, a, b, Fault::None, r}; }
// Leaves the result empty with fault None, which says that the operation must succeed but its
// value has to come from another computation. The default for b lets the rows for the root name
// just one operand.
inline Case Oracle(const char* name, Extended a, Extended b = Extended()) { return {name, a, b, Fault::None, {}}; }
// The result stays empty, since an operation that raises returns nothing to compare.
inline Case Raises(const char* name, Extended a, Extended b, Fault f) { return {name, a, b, f, {}}; }

inline const Extended One = 1;
// The neighbour of 1 above. Its significand is odd, so a tie on it rounds away from it, whereas a
// tie on One stays at One.
inline const Extended OnePlusUlp = H("0x1.0000000000000002p0");  // 1 + 2^-63
// The neighbour of 1 below. Spacing halves under a power of two, so it is 2^-64 away and not
// 2^-63, which is why ties just below 1 are tested separately.
inline const Extended BelowOne = H("0x1.fffffffffffffffep-1");   // 1 − 2^-64
inline const Extended MinSub = SmallestSubnormal;
// Exponent field 0 with bit 63 set still denotes a number, on the same scale as field 1: here the
// smallest normal plus three times the smallest subnormal. Results are expected in the ordinary
// encoding with field 1, so comparing bits also checks that the operand is normalised.
inline const Extended PseudoDenormal = FromFields(false, 0, kTop | 3);  // read as field 1
inline const Extended Zero;
// Made by negating an Extended, because the integer -0 is plain 0 and would lose the sign before
// the conversion.
inline const Extended MinusZero = -Extended();

// Sums that test alignment, rounding, cancellation and the ends of the range. The spacing above 1
// is 2^-63, so 1 + 2^-64 is a tie and stays at the even 1, while 1 + 2^-63 + 2^-64 is a tie
// between an odd and an even neighbour and goes up to 1 + 2^-62. A second operand slightly over
// 2^-64 must round up and one slightly under must not, which fails if the bits shifted out are
// dropped.
inline std::vector<Case> AddCases() {
    // The shift rows sit where the smaller operand moves almost or wholly out of a 64-bit word:
    // 1.5 × 2^-63 is one and a half units and ties up to two, 1.5 × 2^-64 is three quarters of a
    // unit and rounds up to one. Below 1, taking away 2^-65 is a tie that returns to 1, and a hair
    // more gives 1 - 2^-64. At the top, 2^16319 is half a unit of Largest, whose significand is
    // odd, so the tie goes up and out of range.
    return {
        // name                                      a                    b                                   result
        Value("tie to even stays",                   One,                 Pow2(-64),                          One),
        Value("tie to even goes up",                 OnePlusUlp,          Pow2(-64),                          H("0x1.0000000000000004p0")),
        Value("a hair above the tie",                One,                 H("0x1.0000000000000002p-64"),      OnePlusUlp),
        Value("a hair below the tie",                One,                 H("0x1.fffffffffffffffep-65"),      One),
        Value("sticky bits far below",               One,                 Pow2(-200),                         One),
        Value("carry into the next binade",          H("0x1.fffffffffffffffep0"), Pow2(-64),                  Extended(2)),
        Value("shift by 63, a tie",                  One,                 H("0x1.8p-63"),                     H("0x1.0000000000000004p0")),
        Value("shift by 64",                         One,                 H("0x1.8p-64"),                     OnePlusUlp),
        Value("shift by 127",                        One,                 H("0x1.fffffffffffffffep-128"),     One),
        Value("exact cancellation is +0",            OnePlusUlp,          -OnePlusUlp,                        Zero),
        Value("two negative zeros",                  MinusZero,           MinusZero,                          MinusZero),
        Value("zeros of both signs",                 Zero,                MinusZero,                          Zero),
        Value("negative zero and a number",          MinusZero,           Extended(-3),                       Extended(-3)),
        Value("the leading bit cancels",             OnePlusUlp,          Extended(-1),                       Pow2(-63)),
        Value("borrow below one, a tie",             One,                 -Pow2(-65),                         One),
        Value("borrow below one",                    One,                 -H("0x1.0000000000000002p-65"),     BelowOne),
        Value("two smallest subnormals",             MinSub,              MinSub,                             Pow2(-16444)),
        Value("subnormals into the smallest normal", LargestSubnormal,    MinSub,                             SmallestNormal),
        Value("smallest normal less a subnormal",    SmallestNormal,      -MinSub,                            LargestSubnormal),
        Value("cancellation to the smallest subnormal", NextAway(SmallestNormal), -SmallestNormal,            MinSub),
        Value("largest, just below the threshold",   Largest,             H("0x1.fffp16318"),                 Largest),
        Raises("half an ulp onto the largest",       Largest,             Pow2(16319),                        Fault::Overflow),
        Raises("largest plus largest",               Largest,             Largest,                            Fault::Overflow),
        Raises("negative overflow",                  -Largest,            -Pow2(16320),                       Fault::Overflow),
        Value("largest less largest",                Largest,             -Largest,                           Zero),
        Value("smallest onto largest",               Largest,             MinSub,                             Largest),
        Value("pseudo-denormal by its value",        PseudoDenormal,      Zero,                               FromFields(false, 1, kTop | 3)),
        Oracle("pseudo-denormal plus a subnormal",   PseudoDenormal,      -LargestSubnormal),
        Oracle("one third of a random mix",          H("0x1.5555555555555556p-2"), H("-0x1.3456789abcdef012p-40")),
    };
}

// Differences, chosen mainly for the sign of zero and for borrows. Equal nonzero operands give +0;
// with zeros, -0 - +0 behaves as -0 + -0 and keeps the minus, while -0 - -0 gives +0.
inline std::vector<Case> SubCases() {
    // The last row subtracts 2 - 2^-63 from 2 + 2^-62, neighbours across a power of two with
    // different spacing. The exact difference, 3 × 2^-63, fits without rounding, so a bit lost
    // while aligning the operands would show at once.
    return {
        // name                                      a                    b                                   result
        Value("x − x is +0",                         Extended(3),         Extended(3),                        Zero),
        Value("−0 − +0 is −0",                       MinusZero,           Zero,                               MinusZero),
        Value("−0 − −0 is +0",                       MinusZero,           MinusZero,                          Zero),
        Value("+0 − +0 is +0",                       Zero,                Zero,                               Zero),
        Value("one less one and an ulp",             One,                 OnePlusUlp,                         -Pow2(-63)),
        Value("smallest normal less a subnormal",    SmallestNormal,      MinSub,                             LargestSubnormal),
        Value("tie below one",                       One,                 Pow2(-65),                          One),
        Value("subnormal less itself",               MinSub,              MinSub,                             Zero),
        Raises("−largest − largest",                 -Largest,            Largest,                            Fault::Overflow),
        Oracle("borrow across a binade",             H("0x1.0000000000000002p1"), H("0x1.fffffffffffffffep0")),
    };
}

// Products that need the full double-width significand before rounding. (1 + 2^-32)² is 1 + 2^-31
// + 2^-64, where the last term is exactly half a unit, so the result is the even 1 + 2^-31.
// Similarly (1 + 2^-63) × 1.5 lies one and a half units above 1.5 and goes up to two.
inline std::vector<Case> MulCases() {
    // Near the bottom a unit is the smallest subnormal: 1.5 and 2.5 units both tie to 2, half a
    // unit ties to 0 and three quarters round up to 1. The smallest normal times 1 - 2^-64 is half
    // a unit short of 2^63 units, and the tie carries it back to the smallest normal. Near the top
    // 2^16383 fits and 2^16384 does not. A zero product takes its sign from both factors, also
    // when it comes from underflow.
    return {
        // name                                      a                    b                                   result
        Value("1.5 × smallest subnormal: tie to even", MinSub,            Extended(1.5),                      Pow2(-16444)),
        Value("2.5 × smallest subnormal: tie to even", MinSub,            Extended(2.5),                      Pow2(-16444)),
        Value("half the smallest subnormal ties to 0", MinSub,            Extended(0.5),                      Zero),
        Value("three quarters of it round up",       MinSub,              Extended(0.75),                     MinSub),
        Value("negative underflow keeps its sign",   -MinSub,             Extended(0.25),                     MinusZero),
        Value("product deep in the subnormals",      Pow2(-16000),        Pow2(-400),                         Pow2(-16400)),
        Value("rounds up to the smallest normal",    SmallestNormal,      BelowOne,                           SmallestNormal),
        Value("square with a tie to even",           H("0x1.00000001p0"), H("0x1.00000001p0"),                H("0x1.00000002p0")),
        Value("product with a tie going up",         OnePlusUlp,          Extended(1.5),                      H("0x1.8000000000000004p0")),
        Value("largest times one",                   Largest,             One,                                Largest),
        Raises("largest times one and an ulp",       Largest,             OnePlusUlp,                         Fault::Overflow),
        Value("2^8191 × 2^8192",                     Pow2(8191),          Pow2(8192),                         Pow2(16383)),
        Raises("2^8192 × 2^8192",                    Pow2(8192),          Pow2(8192),                         Fault::Overflow),
        Value("largest × smallest subnormal",        Largest,             MinSub,                             H("0x1.fffffffffffffffep-62")),
        Value("smallest normal squared is 0",        SmallestNormal,      SmallestNormal,                     Zero),
        Value("−0 × 5",                              MinusZero,           Extended(5),                        MinusZero),
        Value("−0 × −5",                             MinusZero,           Extended(-5),                       Zero),
        Value("0 × largest",                         Zero,                Largest,                            Zero),
        Value("pseudo-denormal × 1",                 PseudoDenormal,      One,                                FromFields(false, 1, kTop | 3)),
        Oracle("full significands",                  H("0x1.fffffffffffffffep0"), H("0x1.fffffffffffffffep0")),
        Oracle("into the subnormals, sticky",        H("0x1.23456789abcdef02p-8000"), H("-0x1.fedcba9876543212p-8420")),
    };
}

// Quotients, with the error rows first. A zero divisor of either sign raises ZeroDivide for a
// nonzero dividend however small it is, but a zero dividend makes it InvalidOp, so the dividend
// has to be examined before the error is chosen. A zero dividend over a nonzero divisor is an
// exact zero whose sign combines both signs.
inline std::vector<Case> DivCases() {
    // 1 ÷ (1 + 2^-63) is 1 - 2^-63 plus a tail of about 2^-126, and the result is 1 - 2^-63, two
    // units below 1. The smallest normal over the same divisor comes to just over 2^63 - 1
    // subnormal units and so rounds to the largest subnormal. Three units over 2 is a tie that
    // goes to 2 units. 2^40 over the smallest subnormal would be 2^16485, past the range, while
    // 2^100 ÷ 2^-16200 = 2^16300 still fits.
    return {
        // name                                      a                    b                                   result
        Raises("x ÷ 0",                              One,                 Zero,                               Fault::ZeroDivide),
        Raises("−x ÷ −0",                            Extended(-3),        MinusZero,                          Fault::ZeroDivide),
        Raises("subnormal ÷ 0",                      MinSub,              Zero,                               Fault::ZeroDivide),
        Raises("largest ÷ −0",                       Largest,             MinusZero,                          Fault::ZeroDivide),
        Raises("0 ÷ 0",                              Zero,                Zero,                               Fault::InvalidOp),
        Raises("−0 ÷ 0",                             MinusZero,           Zero,                               Fault::InvalidOp),
        Value("0 ÷ x",                               Zero,                Extended(7),                        Zero),
        Value("−0 ÷ x",                              MinusZero,           Extended(7),                        MinusZero),
        Value("0 ÷ −x",                              Zero,                Extended(-7),                       MinusZero),
        Value("one third",                           One,                 Extended(3),                        H("0x1.5555555555555556p-2")),
        Value("two thirds",                          Extended(2),         Extended(3),                        H("0x1.5555555555555556p-1")),
        Value("one over one and an ulp",             One,                 OnePlusUlp,                         H("0x1.fffffffffffffffcp-1")),
        Value("just below the smallest normal",      SmallestNormal,      OnePlusUlp,                         LargestSubnormal),
        Value("1.5 subnormal units tie to 2",        FromFields(false, 0, 3), Extended(2),                    Pow2(-16444)),
        Value("half the smallest subnormal",         MinSub,              Extended(2),                        Zero),
        Value("a third of it, negative",             -MinSub,             Extended(3),                        MinusZero),
        Raises("largest ÷ ½",                        Largest,             Extended(0.5),                      Fault::Overflow),
        Raises("by the smallest subnormal",          Pow2(40),            MinSub,                             Fault::Overflow),
        Value("largest ÷ largest",                   Largest,             Largest,                            One),
        Value("smallest subnormal ÷ largest",        MinSub,              Largest,                            Zero),
        Value("powers of two far apart",             Pow2(100),           Pow2(-16200),                       Pow2(16300)),
        Value("pseudo-denormal ÷ 1",                 PseudoDenormal,      One,                                FromFields(false, 1, kTop | 3)),
        Oracle("largest significand by the smallest", H("0x1.fffffffffffffffep0"), H("0x1.0000000000000002p0")),
        Oracle("smallest significand by the largest", OnePlusUlp,         H("0x1.fffffffffffffffep0")),
        Oracle("into the subnormals",                H("0x1.23456789abcdef02p-16300"), H("0x1.fedcba9876543212p+100")),
    };
}

// Roots, where b plays no part. A root can neither overflow nor underflow, since it halves the
// exponent: the smallest normal 2^-16382 gives 2^-8191. Negative operands raise InvalidOp down to
// the smallest subnormal, but -0 is not less than zero and comes back unchanged.
inline std::vector<Case> SqrtCases() {
    // Equal to 2^64 - 2^33 + 1, which fills the 64 significand bits exactly, so the root 2^32 - 1
    // is exact. Its neighbours are one away and their roots move by about 2^-33, barely more than
    // half the root's spacing of 2^-32, so an error in the last step of a root is likely to show
    // there.
    const Extended square = H("0x1.fffffffc00000002p63");  // (2^32 − 1)²
    // The rows near 1 are close to a tie as well. The root of 1 - 2^-64 is a little less than 1 -
    // 2^-65, the midpoint below 1, so it rounds down to the operand itself. The root of 1 + 2^-63
    // is a little less than 1 + 2^-64, the midpoint above 1, so it rounds down to 1. An even power
    // of two such as 2^-16444 has an exact root even though the operand is subnormal and must be
    // normalised first.
    return {
        // name                                      a                                                        result
        Value("perfect square",                      Extended(4),         Zero,                               Extended(2)),
        Value("largest 32-bit square",               square,              Zero,                               H("0x1.fffffffep31")),
        Oracle("one above it",                       NextAway(square)),
        Oracle("one below it",                       NextToward0(square)),
        Value("even power of two, subnormal",        Pow2(-16444),        Zero,                               Pow2(-8222)),
        Oracle("smallest subnormal",                 MinSub),
        Oracle("largest subnormal",                  LargestSubnormal),
        Value("smallest normal",                     SmallestNormal,      Zero,                               Pow2(-8191)),
        Oracle("largest",                            Largest),
        Value("just below one",                      BelowOne,            Zero,                               BelowOne),
        Value("just above one",                      OnePlusUlp,          Zero,                               One),
        Value("just above four",                     H("0x1.0000000000000002p2"), Zero,                       Extended(2)),
        Oracle("two",                                Extended(2)),
        Value("−0 stays −0",                         MinusZero,           Zero,                               MinusZero),
        Value("+0",                                  Zero,                Zero,                               Zero),
        Raises("−1",                                 Extended(-1),        Zero,                               Fault::InvalidOp),
        Raises("−smallest subnormal",                -MinSub,             Zero,                               Fault::InvalidOp),
        Raises("−largest",                           -Largest,            Zero,                               Fault::InvalidOp),
        Value("pseudo-denormal",                     FromFields(false, 0, kTop), Zero,                        Pow2(-8191)),
    };
}

// Encodings that are not numbers of the program: every operation refuses them
// with EInvalidOp. `x87Invalid`: the x87 unit raises its invalid-operation
// exception for them too, in any operation; for infinities and quiet NaNs it
// computes on (∞ + 1 = ∞), which the program never sees.
struct NotANumber {
    const char* name;
    Extended value;
    bool x87Invalid;
};

// Covers the two ways in which an encoding fails to be a finite number: exponent field 0x7FFF with
// whatever significand, and a nonzero field below that whose significand has bit 63 clear. The
// pseudo-denormals are absent on purpose, because field 0 with bit 63 set has a value and the
// operation tables expect a result for it.
inline std::vector<NotANumber> NotNumbers() {
    // Under field 0x7FFF, bit 63 alone is an infinity; bit 62 set as well makes a NaN quiet, and
    // bit 62 clear with a lower bit set makes it signaling. With bit 63 clear the same field gives
    // the pseudo-infinity or pseudo-NaN, depending on whether the rest is zero. The first three
    // rows are the ones the x87 unit accepts, so a comparison with it has to read the flag for
    // each row.
    return {
        {"infinity",        FromFields(false, 0x7FFF, kTop),                    false},
        {"−infinity",       FromFields(true, 0x7FFF, kTop),                     false},
        {"quiet NaN",       FromFields(false, 0x7FFF, kTop | (kTop >> 1)),      false},
        {"signaling NaN",   FromFields(true, 0x7FFF, kTop | 1),                 true},
        {"unnormal",        FromFields(false, 0x4000, 0x1234),                  true},
        {"pseudo-zero",     FromFields(false, 0x3FFF, 0),                       true},
        {"pseudo-infinity", FromFields(false, 0x7FFF, 0),                       true},
        {"pseudo-NaN",      FromFields(true, 0x7FFF, 0x5555),                   true},
    };
}

}  // namespace hard
