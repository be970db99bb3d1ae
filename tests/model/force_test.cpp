// The checked extended arithmetic and the force law: errors with their
// messages, the worked cases, and seeded random comparisons with the MPFR
// reference, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "extended.h"
#include "mpfr_reference.h"
#include "numeric_check.h"
#include "simulation.h"
#include "texts.h"

namespace {

using numcheck::BitsEqual;
using numcheck::H;
using numcheck::Hex;
using numcheck::Largest;
using numcheck::SameBits;
using numcheck::SmallestNormal;
using numcheck::SmallestSubnormal;
using numcheck::ThrowsError;
using ref::Value;

// Checks the arithmetic operations and CalcForce against fixed tables and against a high-precision
// reference, treating a raised error as an outcome just like a number. In the random tests each
// model call goes through Observe, which turns an exception into a ref::Fault; that fault is
// compared with the reference's before the bits of a result are looked at. The fixed tables
// instead state the exact value, or the exception class together with its text. The tests share no
// mutable state: each builds its own table or its own generator with a fixed seed, so their order
// does not matter and a failing random case comes back on the next run.
constexpr const char* kZeroDivide = texts::ZeroDivide;
constexpr const char* kInvalidOp = texts::InvalidOp;
constexpr const char* kOverflow = texts::Overflow;

using ForceTest = ::testing::Test;

// What the model did, in the reference's terms.
struct Outcome {
    // Holds the default while fault is not None, so read it only after checking fault.
    Extended value;
    ref::Fault fault = ref::Fault::None;
    // Text of the caught error. SameOutcome does not compare it; the table tests check the texts
    // through ThrowsError.
    std::string message;
};

// Runs f once and records either its value or which of the three arithmetic errors it raised. An
// exception of another type is not caught here and ends the calling test, so it cannot pass for an
// ordinary outcome.
template <class F>
Outcome Observe(F&& f) {
    Outcome o;
    try {
        // When f raises, this assignment never happens, and the catch blocks need only set the
        // fault and its text.
        o.value = f();
    } catch (const EZeroDivide& e) {
        o.fault = ref::Fault::ZeroDivide;
        o.message = e.Message();
    } catch (const EInvalidOp& e) {
        o.fault = ref::Fault::InvalidOp;
        o.message = e.Message();
    } catch (const EOverflow& e) {
        o.fault = ref::Fault::Overflow;
        o.message = e.Message();
    }
    return o;
}

::testing::AssertionResult SameOutcome(const Outcome& got, const ref::Result& want) {
    // The faults are compared first because a result means nothing once either side has raised.
    // The value is added to the message only when the model returned one, which shows what came
    // out where the reference expected an error.
    if (got.fault != want.fault)
        return ::testing::AssertionFailure()
               << "raised " << ref::FaultName(got.fault) << ", reference " << ref::FaultName(want.fault)
               << (got.fault == ref::Fault::None ? " (result " + Hex(got.value) + ")" : "");
    // Compares encodings rather than using ==, which would accept -0 for +0.
    if (want.fault == ref::Fault::None && !SameBits(got.value, want.value))
        return ::testing::AssertionFailure() << "got " << Hex(got.value) << ", reference " << Hex(want.value);
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Checked arithmetic

TEST_F(ForceTest, CheckedOperationsRaiseWithTheirMessages) {
    using Op = std::function<Extended()>;
    // A local copy that the lambdas can capture by value, so each stored operation carries its own
    // operand.
    const Extended max = Largest;
    struct Case {
        const char* name;
        Op op;
        // Selects both the exception class and the text that the loop below expects.
        ref::Fault fault;
    };
    // name                               operation                              error
    const Case cases[] = {
        {"x / 0",                            [] { return xf::Div(1, 0); },            ref::Fault::ZeroDivide},
        {"-x / -0",                          [] { return xf::Div(-3, -0.0); },        ref::Fault::ZeroDivide},
        {"subnormal / 0",                    [] { return xf::Div(SmallestSubnormal, 0); }, ref::Fault::ZeroDivide},
        {"0 / 0",                            [] { return xf::Div(0, 0); },            ref::Fault::InvalidOp},
        {"-0 / 0",                           [] { return xf::Div(-0.0, 0); },         ref::Fault::InvalidOp},
        {"product past the largest",         [max] { return xf::Mul(max, 2); },       ref::Fault::Overflow},
        {"sum past the largest",             [max] { return xf::Add(max, max); },     ref::Fault::Overflow},
        {"difference past the largest",      [max] { return xf::Sub(-max, max); },    ref::Fault::Overflow},
        {"quotient past the largest",        [max] { return xf::Div(max, 0.5); },     ref::Fault::Overflow},
        {"tiny divisor",                     [] { return xf::Div(1e10, SmallestSubnormal); }, ref::Fault::Overflow},
        {"half an ulp rounds up to overflow", [max] { return xf::Add(max, H("0x1p16319")); }, ref::Fault::Overflow},
        {"root of -1",                       [] { return xf::Sqrt(-1); },             ref::Fault::InvalidOp},
        {"root of a negative subnormal",     [] { return xf::Sqrt(-SmallestSubnormal); }, ref::Fault::InvalidOp},
    };
    // Each operation is handed over uncalled, so that ThrowsError can run it and see the exception
    // itself.
    for (const Case& c : cases) {
        switch (c.fault) {
            case ref::Fault::ZeroDivide: EXPECT_TRUE(ThrowsError<EZeroDivide>(c.op, kZeroDivide)) << c.name; break;
            case ref::Fault::InvalidOp: EXPECT_TRUE(ThrowsError<EInvalidOp>(c.op, kInvalidOp)) << c.name; break;
            // Overflow is the default branch, so a row with another fault, None included, would be
            // checked as an overflow. A new kind of fault needs its own case here.
            default: EXPECT_TRUE(ThrowsError<EOverflow>(c.op, kOverflow)) << c.name; break;
        }
    }
}

// Overflow is decided after rounding, and a result too small to represent is rounded without an
// error. Largest has a spacing of 2^16320, so adding 0x1.fffp16318, just under half of that, gives
// Largest again, while the full half 2^16319 raises in the test above. At the other end 1.5 times
// the smallest subnormal lies midway between one and two units and goes to the even two, 2^-16444.
TEST_F(ForceTest, UnderflowAndRoundingBelowTheOverflowPassSilently) {
    struct Case {
        const char* name;
        std::function<Extended()> op;
        Extended expected;
    };
    // name                            operation                                                    expected
    const Case cases[] = {
        {"product into subnormals",       [] { return xf::Mul(H("0x1p-16000"), H("0x1p-400")); },         H("0x1p-16400")},
        {"tie to even at the bottom",     [] { return xf::Mul(SmallestSubnormal, 1.5); },                 H("0x1p-16444")},
        {"product underflows to zero",    [] { return xf::Mul(SmallestSubnormal, 0.25); },                Extended()},
        {"negative underflow keeps sign", [] { return xf::Div(-SmallestSubnormal, 3); },                  -Extended()},
        {"difference of normals",         [] { return xf::Sub(SmallestNormal, numcheck::LargestSubnormal); }, SmallestSubnormal},
        {"sum of subnormals",             [] { return xf::Add(SmallestSubnormal, SmallestSubnormal); },   H("0x1p-16444")},
        {"root of a subnormal",           [] { return xf::Sqrt(H("0x1p-16444")); },                       H("0x1p-8222")},
        {"root of -0",                    [] { return xf::Sqrt(-Extended()); },                           -Extended()},
        {"just below overflow",           [] { return xf::Add(Largest, H("0x1.fffp16318")); },            Largest},
    };
    // An unexpected error is caught per row, so it is reported under the row's name and the
    // remaining rows still run.
    for (const Case& c : cases) {
        try {
            // The bit comparison matters for the zero rows: -SmallestSubnormal / 3 has to give -0,
            // which == could not tell from +0.
            EXPECT_TRUE(BitsEqual(c.op(), c.expected)) << c.name;
        } catch (const Exception& e) {
            ADD_FAILURE() << c.name << " raised " << e.Message();
        }
    }
}

// Every operation is one correctly rounded extended operation with its
// error, whatever the operands; exponents cover overflow and gradual underflow.
TEST_F(ForceTest, CheckedOperationsMatchReference) {
    // The fixed seed makes the sequence of operands repeatable. Adding or removing a draw anywhere
    // in the loop shifts all the operands after it.
    std::mt19937_64 rng(0x61726974);
    // Picks a class of operand first and a value within it second, since a uniform choice of
    // exponent would seldom give zeros, subnormals or overflowing pairs. Three draws in eight take
    // the default branch, with moderate exponents where most results stay finite and normal.
    auto operand = [&rng] {
        switch (rng() % 8) {
            case 0: return numcheck::RandomSubnormal(rng);
            case 1: return (rng() & 1) ? Extended() : -Extended();
            // Fields 1 to 32766 are the normal numbers. Field 0 belongs to zeros and subnormals,
            // and 32767 to infinities and NaNs, which are not wanted as operands.
            case 2: return numcheck::RandomNormal(rng, 1, 32766);
            case 3: return numcheck::RandomNormal(rng, 32700, 32766);  // near the top
            case 4: return numcheck::RandomNormal(rng, 1, 80);         // near the bottom
            default: return numcheck::RandomNormal(rng, numcheck::Biased(-70), numcheck::Biased(70));
        }
    };
    int failures = 0;
    int cases = 0;
    // Counts every mismatch but prints only the first ten, so a broken operation does not flood
    // the log. The count is still complete for the final expectation.
    auto check = [&](const char* op, Extended a, Extended b, const Outcome& got, const ref::Result& want) {
        ++cases;
        const auto r = SameOutcome(got, want);
        if (!r && ++failures <= 10) ADD_FAILURE() << op << "(" << Hex(a) << ", " << Hex(b) << "): " << r.message();
    };
    for (int k = 0; k < 12000; ++k) {
        // a and b are drawn in separate statements, which fixes their order; as two arguments of
        // one call the order would be unspecified and the sequence could differ between compilers.
        const Extended a = operand();
        Extended b = operand();
        // Operands close in magnitude make cancellation and near-ties likely.
        const unsigned fieldA = a.SignExponent() & 0x7FFFu;
        // The draw comes first in the condition, so it is consumed whatever the operands are. The
        // other two tests keep the encoding valid: a nonzero exponent field over a significand
        // whose bit 63 is clear would be an unnormal, not a number, so zero and subnormal operands
        // are left alone.
        if (rng() % 4 == 0 && fieldA > 0 && (b.Significand() >> 63) != 0)
            b = numcheck::WithExponentField(b, fieldA);
        check("Add", a, b, Observe([&] { return xf::Add(a, b); }), ref::Add(a, b));
        check("Sub", a, b, Observe([&] { return xf::Sub(a, b); }), ref::Sub(a, b));
        check("Mul", a, b, Observe([&] { return xf::Mul(a, b); }), ref::Mul(a, b));
        check("Div", a, b, Observe([&] { return xf::Div(a, b); }), ref::Div(a, b));
        // The root takes one operand, and the 0 only fills the second place in the failure
        // message.
        check("Sqrt", a, 0, Observe([&] { return xf::Sqrt(a); }), ref::Sqrt(a));
    }
    // Fails the test with the full totals even when more than ten mismatches were found; 12000
    // rounds of five operations make 60000 cases.
    EXPECT_EQ(failures, 0) << "failures among " << cases << " cases";
}

// ---------------------------------------------------------------------------
// The force law

struct Pushes {
    Extended Fx, Fy;
};

// Returns the two output parameters of CalcForce as one value, for calls that are expected not to
// raise. An error passes through to the caller.
Pushes Force(Extended k0, Extended qi, Extended qj, Extended dx, Extended dy) {
    Pushes p{};
    CalcForce(k0, qi, qj, dx, dy, p.Fx, p.Fy);
    return p;
}

::testing::AssertionResult Near(Extended got, double approx) {
    // A zero expectation needs an exact zero, because the relative error would divide by zero.
    // Zeros of both signs pass here; the bit comparisons in the test settle the sign. The bound
    // 1e-12 leaves room for the 14 digits written in the table.
    if (approx == 0 ? got == 0 : std::fabs(static_cast<double>(got) / approx - 1) < 1e-12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Hex(got) << " is not about " << approx;
}

// With P = k0 × qi × qj, about 2.31e-22, a distance of 10 along one axis gives P / 10 / 10 =
// 2.31e-24, positive on either side. In the 3-4-5 row the expected values are P / (4 × 125) =
// 4.62e-25 for Fx and P / (3 × 125) = 6.16e-25 for Fy, so Fx changes sign with dy and Fy with dx.
TEST_F(ForceTest, WorkedCasesForTwoElectrons) {
    const Extended k0 = 9000000000000000.0;
    const Extended e = -ElementaryCharge;
    struct Case {
        const char* name;
        Extended dx, dy;
        double Fx, Fy;  // approximately; zero components exactly +0
    };
    // name                  dx       dy      Fx                      Fy
    const Case cases[] = {
        {"j above: case 1",       0,     10,     0,                      2.3102749770893e-24},
        {"j below: case 1",       0,    -10,     0,                      2.3102749770893e-24},
        {"dx = -0 is case 1",  -0.0,     10,     0,                      2.3102749770893e-24},
        {"j left: case 2",       10,      0,     2.3102749770893e-24,    0},
        {"j right: case 2",     -10,      0,     2.3102749770893e-24,    0},
        {"dy = -0 is case 2",    10,   -0.0,     2.3102749770893e-24,    0},
        {"3-4-5",                 3,      4,     4.6205499541787e-25,    6.1607332722382e-25},
        {"-3, 4",                -3,      4,     4.6205499541787e-25,   -6.1607332722382e-25},
        {"3, -4",                 3,     -4,    -4.6205499541787e-25,    6.1607332722382e-25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both charges are negative, so their product and P are positive.
        const Pushes like = Force(k0, e, e, c.dx, c.dy);
        EXPECT_TRUE(Near(like.Fx, c.Fx));
        EXPECT_TRUE(Near(like.Fy, c.Fy));
        // The rounded table values only show that the size and sign are right; the reference then
        // fixes the last bit.
        const ref::Force want = ref::CalcForce(k0, e, e, c.dx, c.dy);
        EXPECT_TRUE(BitsEqual(like.Fx, want.Fx));
        EXPECT_TRUE(BitsEqual(like.Fy, want.Fy));
        // A positron and an electron: every sign reversed, zeros stay +0.
        const Pushes unlike = Force(k0, -e, e, c.dx, c.dy);
        // Negating a +0 component would give -0, so zero components are compared with a plain +0
        // instead of with the negated push.
        EXPECT_TRUE(BitsEqual(unlike.Fx, c.Fx == 0 ? Extended() : -like.Fx));
        EXPECT_TRUE(BitsEqual(unlike.Fy, c.Fy == 0 ? Extended() : -like.Fy));
    }
}

// With dx and dy both zero the force law still divides by a zero difference, and the numerator
// decides the error: a nonzero P raises EZeroDivide, a zero P raises EInvalidOp. Zeros of either
// sign count as zero.
TEST_F(ForceTest, BothDifferencesZeroRaise) {
    const Extended k0 = 9e15;
    const Extended e = ElementaryCharge;
    struct Case {
        const char* name;
        Extended k0, qi, qj, dx, dy;
        bool invalid;  // 0 / 0 rather than x / 0
    };
    // name                     k0     qi     qj     dx      dy      invalid
    const Case cases[] = {
        {"same point",             k0,    -e,    -e,    0,      0,      false},
        {"negative zeros",         k0,     e,    -e,   -0.0,   -0.0,    false},
        {"k0 = 0 makes it 0/0",    0,     -e,    -e,    0,      0,      true},
        {"qi = 0 makes it 0/0",    k0,     0,    -e,    0,      0,      true},
        {"qj = 0 makes it 0/0",    k0,     e,     0,   -0.0,    0,      true},
    };
    for (const Case& c : cases) {
        Extended fx = 7, fy = 7;
        auto call = [&] { CalcForce(c.k0, c.qi, c.qj, c.dx, c.dy, fx, fy); };
        if (c.invalid)
            EXPECT_TRUE(ThrowsError<EInvalidOp>(call, kInvalidOp)) << c.name;
        else
            EXPECT_TRUE(ThrowsError<EZeroDivide>(call, kZeroDivide)) << c.name;
    }
}

// Each row makes one step of the force law leave the range, whose top is about 1.19e4932. In the
// second row 1e4000 × 1e-100 = 1e3900 is still finite and the factor 1e2000 overflows. With dx = 0
// and dy = 1e-3000 the first quotient is 1e3000 and the second would be 1e6000. For the sum of
// squares, 1.5 × 2^8191 squared is 1.125 × 2^16383, which fits, but twice that does not.
TEST_F(ForceTest, ExtremeInputsOverflow) {
    const Extended max = Largest;
    struct Case {
        const char* name;
        Extended k0, qi, qj, dx, dy;
    };
    // name                           k0              qi               qj               dx                dy
    const Case cases[] = {
        {"k0 × qi",                      max,            2,               1,               1,                1},
        {"(k0 × qi) × qj",               Value("1e4000"), Value("1e-100"), Value("1e2000"), 1,                1},
        {"case 1: first quotient",       1,              1,               1,               0,                Value("1e-4940")},
        {"case 1: second quotient",      1,              1,               1,               0,                Value("1e-3000")},
        {"case 2: second quotient",      1,              1,               1,               Value("1e-3000"), 0},
        {"case 3: dx × dx",              1,              1,               1,               Value("1e3000"),  1},
        {"case 3: sum of squares",       1,              1,               1,               H("0x1.8p8191"),  H("0x1.8p8191")},
        {"case 3: P / dy",               Value("1e4000"), 1,              1,               Value("1e-400"),  Value("1e-400")},
    };
    for (const Case& c : cases) {
        Extended fx, fy;
        EXPECT_TRUE(ThrowsError<EOverflow>([&] { CalcForce(c.k0, c.qi, c.qj, c.dx, c.dy, fx, fy); }, kOverflow))
            << c.name;
        // Confirms the row itself: if an edited input no longer overflowed in the reference, this
        // line would show it.
        EXPECT_EQ(ref::CalcForce(c.k0, c.qi, c.qj, c.dx, c.dy).fault, ref::Fault::Overflow) << c.name;
    }
}

// A zero P must pass through all three cases without an error as long as one difference is
// nonzero. In the last row the squares reach 1e4000 and their sum 2e4000, both finite, while the
// pushes fall far below the smallest subnormal, about 3.6e-4951, and become zero.
TEST_F(ForceTest, ZeroConstantOrChargeGivesZeroPushes) {
    const Extended e = ElementaryCharge;
    struct Case {
        const char* name;
        Extended k0, qi, qj, dx, dy;
    };
    // name                 k0       qi      qj      dx               dy
    const Case cases[] = {
        {"k0 = 0, case 3",     0,      -e,     -e,      3,               4},
        {"k0 = 0, case 1",     0,      -e,     -e,      0,              -4},
        {"k0 = 0, case 2",     0,       e,     -e,     -3,               0},
        {"qi = 0",             9e15,    0,      e,      3,              -4},
        {"qj = 0",             9e15,   -e,      0,     -3,              -4},
        {"underflow to zero",  9e15,   -e,     -e,      Value("1e2000"), Value("1e2000")},  // silently
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 7 shows that CalcForce writes both outputs, zero or not.
        Extended fx = 7, fy = 7;
        try {
            CalcForce(c.k0, c.qi, c.qj, c.dx, c.dy, fx, fy);
        } catch (const Exception& ex) {
            ADD_FAILURE() << "raised " << ex.Message();
            // After an error the outputs have no expected value, so the checks below are skipped
            // for this row.
            continue;
        }
        // Passes for a zero of either sign; the bit comparison with the reference follows.
        EXPECT_EQ(fx, 0) << Hex(fx);
        EXPECT_EQ(fy, 0) << Hex(fy);
        // The sign of a zero follows the arithmetic, as the reference's does.
        const ref::Force want = ref::CalcForce(c.k0, c.qi, c.qj, c.dx, c.dy);
        EXPECT_TRUE(BitsEqual(fx, want.Fx));
        EXPECT_TRUE(BitsEqual(fy, want.Fy));
    }
    // With positive differences and a non-negative P every zero is +0.
    const Pushes p = Force(0, -e, -e, 3, 4);
    EXPECT_TRUE(BitsEqual(p.Fx, Extended()));
    EXPECT_TRUE(BitsEqual(p.Fy, Extended()));
}

// Seeded random inputs, bit for bit and error for error. Differences are
// sometimes zero of either sign, magnitudes reach overflow and underflow.
TEST_F(ForceTest, CalcForceMatchesReference) {
    std::mt19937_64 rng(0x666f7263);
    // Takes the range as plain powers of two, so -16382 to 16383 covers all the normal numbers.
    auto scaled = [&rng](int lo, int hi) {
        return numcheck::RandomNormal(rng, numcheck::Biased(lo), numcheck::Biased(hi));
    };
    auto difference = [&] {
        switch (rng() % 10) {
            case 0: return (rng() & 1) ? Extended() : -Extended();
            case 1: return (rng() & 1) ? ZeroNudge : -ZeroNudge;
            case 2: return scaled(-16382, 16383);  // anywhere
            case 3: return numcheck::RandomSubnormal(rng);
            default: return scaled(-12, 10);  // field-sized: up to 615 px, down to fractions
        }
    };
    auto charge = [&] {
        switch (rng() % 6) {
            case 0: return ElementaryCharge;
            case 1: return -ElementaryCharge;
            case 2: return (rng() & 1) ? Extended() : -Extended();
            case 3: return scaled(-16382, 16383);
            // From 2^-70, about 8.5e-22, to just under 2^-54, about 5.5e-17.
            default: return scaled(-70, -55);  // around 1e-19
        }
    };
    auto constant = [&] {
        switch (rng() % 5) {
            case 0: return Extended(9e15);
            case 1: return Extended();
            case 2: return scaled(-16382, 16383);
            default: return scaled(0, 80);
        }
    };
    int failures = 0;
    int cases = 0;
    int raised = 0;
    for (int k = 0; k < 40000; ++k) {
        // The declarators are evaluated from left to right, so the five draws keep their order and
        // the seed reproduces the same inputs.
        const Extended k0 = constant(), qi = charge(), qj = charge(), dx = difference(), dy = difference();
        const ref::Force want = ref::CalcForce(k0, qi, qj, dx, dy);
        Extended fx = 0, fy = 0;
        // The pushes come back through fx and fy; the lambda returns a dummy value only because
        // Observe stores one.
        const Outcome got = Observe([&] {
            CalcForce(k0, qi, qj, dx, dy, fx, fy);
            return Extended();
        });
        ++cases;
        raised += got.fault != ref::Fault::None;
        std::string why;
        // The pushes are compared only when both sides finished without an error, since a raise
        // may come before they are written.
        if (got.fault != want.fault)
            why = std::string("raised ") + ref::FaultName(got.fault) + ", reference " + ref::FaultName(want.fault);
        else if (want.fault == ref::Fault::None && !(SameBits(fx, want.Fx) && SameBits(fy, want.Fy)))
            why = "got (" + Hex(fx) + ", " + Hex(fy) + "), reference (" + Hex(want.Fx) + ", " + Hex(want.Fy) + ")";
        if (!why.empty() && ++failures <= 10)
            ADD_FAILURE() << "CalcForce(" << Hex(k0) << ", " << Hex(qi) << ", " << Hex(qj) << ", " << Hex(dx)
                          << ", " << Hex(dy) << "): " << why;
    }
    EXPECT_EQ(failures, 0) << "failures among " << cases << " cases";
    // Both sides of the comparison were exercised.
    EXPECT_GT(raised, 1000);
    // Guards the mix of inputs: if a changed generator made nearly all cases raise, the comparison
    // of bits would hardly run although no mismatch was counted. At least half of the 40000 cases
    // must return pushes.
    EXPECT_GT(cases - raised, 20000);
}

}  // namespace
