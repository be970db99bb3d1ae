// The software extended arithmetic and number text against the x87 unit, bit
// for bit and error for error: the tables of hard cases, seeded random bit
// patterns over the whole range, the encodings that are not numbers, and both
// number-text conversions against the C library's long double routines
// (std::to_chars and strtold_l), which compute on the x87 format. Built on
// x86-64 only.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <locale.h>
#include <random>
#include <string>

#include "decimal_digits.h"
#include "hard_cases.h"
#include "numbertext.h"
#include "numeric_check.h"
#include "x87_oracle.h"

namespace {

using numcheck::FromFields;
using numcheck::Hex;
using numcheck::kTop;
using numcheck::SameBits;
using ref::Fault;

using x87::Hard;
using x87::Outcome;
using x87::Soft;

::testing::AssertionResult Same(const Outcome& soft, const Outcome& hard) {
    if (soft.fault != hard.fault)
        return ::testing::AssertionFailure() << "raised " << ref::FaultName(soft.fault) << ", x87 "
                                             << ref::FaultName(hard.fault) << " (x87 result " << Hex(hard.value)
                                             << ")";
    if (soft.fault == Fault::None && !SameBits(soft.value, hard.value))
        return ::testing::AssertionFailure() << "got " << Hex(soft.value) << ", x87 " << Hex(hard.value);
    return ::testing::AssertionSuccess();
}

struct Operation {
    const char* name;
    std::function<Extended(Extended, Extended)> soft;
    std::function<x87::Result(Extended, Extended)> hard;
};

const Operation kAdd{"Add", xf::Add, x87::Add};
const Operation kSub{"Sub", xf::Sub, x87::Sub};
const Operation kMul{"Mul", xf::Mul, x87::Mul};
const Operation kDiv{"Div", xf::Div, x87::Div};
const Operation kSqrt{"Sqrt", [](Extended a, Extended) { return xf::Sqrt(a); },
                      [](Extended a, Extended) { return x87::Sqrt(a); }};

class X87Oracle : public ::testing::Test {
protected:
    void SetUp() override { x87::Reset(); }
};

// Each case against the x87 unit, and against what the table states.
void CheckTable(const Operation& op, const std::vector<hard::Case>& cases) {
    for (const hard::Case& c : cases) {
        SCOPED_TRACE(std::string(op.name) + ": " + c.name + " (" + Hex(c.a) + ", " + Hex(c.b) + ")");
        const Outcome soft = Soft([&] { return op.soft(c.a, c.b); });
        EXPECT_TRUE(Same(soft, Hard(op.hard(c.a, c.b))));
        EXPECT_EQ(ref::FaultName(soft.fault), ref::FaultName(c.fault));
        if (c.result) {
            EXPECT_TRUE(numcheck::BitsEqual(soft.value, *c.result));
        }
    }
}

TEST_F(X87Oracle, AddHardCases) { CheckTable(kAdd, hard::AddCases()); }

TEST_F(X87Oracle, SubHardCases) {
    CheckTable(kSub, hard::SubCases());
    // Every sum of the addition table again, as a difference with −b.
    std::vector<hard::Case> negated = hard::AddCases();
    for (hard::Case& c : negated) c.b = -c.b;
    CheckTable(kSub, negated);
}

TEST_F(X87Oracle, MulHardCases) { CheckTable(kMul, hard::MulCases()); }
TEST_F(X87Oracle, DivHardCases) { CheckTable(kDiv, hard::DivCases()); }
TEST_F(X87Oracle, SqrtHardCases) { CheckTable(kSqrt, hard::SqrtCases()); }

// Any encoding the x87 unit reads as a number: zeros, subnormals, normals
// with any exponent field, pseudo-denormals. Exponent fields near the ends
// and near each other turn up more often than chance would make them.
Extended RandomNumberBits(std::mt19937_64& rng) {
    const bool negative = rng() & 1;
    std::uint64_t m = rng();
    switch (rng() % 10) {
        case 0: return FromFields(negative, 0, 0);
        case 1: return FromFields(negative, 0, (m & ~kTop) >> (rng() % 64));  // subnormal, short or long
        case 2: return FromFields(negative, 0, m | kTop);                       // pseudo-denormal
        case 3: return FromFields(negative, 1 + static_cast<unsigned>(rng() % 80), m | kTop);
        case 4: return FromFields(negative, 0x7FFE - static_cast<unsigned>(rng() % 80), m | kTop);
        case 6: {  // perfect squares and their neighbours, for the root
            const std::uint64_t q = 3037000500u + rng() % (4294967295u - 3037000500u);  // q² ≥ 2^63
            return FromFields(negative && rng() % 8 == 0, numcheck::Biased(static_cast<int>(rng() % 200) - 100),
                              q * q + (rng() % 3) - 1);
        }
        case 5:  // few bits set: exact results and ties
            return FromFields(negative, numcheck::Biased(static_cast<int>(rng() % 128) - 64),
                              kTop | (m & (rng() % 2 ? 0xFF : 0xFF00000000000000)));
        default: return FromFields(negative, 1 + static_cast<unsigned>(rng() % 0x7FFE), m | kTop);
    }
}

TEST_F(X87Oracle, RandomBitPatternsOverTheWholeRange) {
    std::mt19937_64 rng(0x80387);
    const Operation* const ops[] = {&kAdd, &kSub, &kMul, &kDiv, &kSqrt};
    int failures = 0;
    long cases = 0;
    for (int k = 0; k < 150000; ++k) {
        const Extended a = RandomNumberBits(rng);
        Extended b = RandomNumberBits(rng);
        // Exponent fields side by side or a few apart: cancellation and
        // alignment by a few bits, the hard part of addition.
        const unsigned fieldA = a.SignExponent() & 0x7FFFu;
        if (rng() % 3 == 0 && fieldA > 70)
            b = FromFields(b.SignBit(), fieldA - static_cast<unsigned>(rng() % 66), b.Significand() | kTop);
        for (const Operation* op : ops) {
            ++cases;
            const auto r = Same(Soft([&] { return op->soft(a, b); }), Hard(op->hard(a, b)));
            if (!r && ++failures <= 10)
                ADD_FAILURE() << op->name << "(" << Hex(a) << ", " << Hex(b) << "): " << r.message();
        }
    }
    EXPECT_EQ(failures, 0) << "failures among " << cases << " operations";
}

// Not numbers: every operation refuses them, whatever the other operand, and
// the x87 unit raises its invalid-operation exception for the kinds it
// refuses itself.
TEST_F(X87Oracle, EncodingsThatAreNotNumbers) {
    const Operation* const ops[] = {&kAdd, &kSub, &kMul, &kDiv, &kSqrt};
    const Extended partners[] = {Extended(), Extended(1.5), -numcheck::Largest, numcheck::SmallestSubnormal};
    for (const hard::NotANumber& n : hard::NotNumbers()) {
        for (const Extended other : partners) {
            for (const Operation* op : ops) {
                SCOPED_TRACE(std::string(op->name) + " with " + n.name + " and " + Hex(other));
                for (const auto& [a, b] : {std::pair{n.value, other}, std::pair{other, n.value}}) {
                    if (op == &kSqrt && SameBits(a, other)) continue;
                    EXPECT_EQ(Soft([&] { return op->soft(a, b); }).fault, Fault::InvalidOp);
                    if (n.x87Invalid) {
                        EXPECT_EQ(Hard(op->hard(a, b)).fault, Fault::InvalidOp);
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Number text against the C library.

std::string Show(const decimal::Digits18& d) {
    return std::string(d.digit, 1) + "." + std::string(d.digit + 1, 17) + "e" + std::to_string(d.exponent);
}

// What std::to_chars makes of the x87 value: 18 digits, correctly rounded.
std::string ToChars18(Extended v) {
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof buf, x87::ToLongDouble(v), std::chars_format::scientific, 17);
    std::string s(buf, res.ptr);
    const size_t e = s.find('e');
    return s.substr(0, e) + "e" + std::to_string(std::atoi(s.c_str() + e + 1));
}

TEST_F(X87Oracle, EighteenDigitsAsToCharsGivesThem) {
    std::mt19937_64 rng(0x18D);
    int failures = 0;
    for (int k = 0; k < 60000; ++k) {
        const Extended v = FromFields(false, 1 + static_cast<unsigned>(rng() % 0x7FFE), rng() | kTop);
        const std::string want = ToChars18(v);
        decimal::Digits18 any, table, exact;
        decimal::Digits18Of(v, any);
        decimal::TableDigits18(v, table);
        decimal::TableDigits18(v, exact, decimal::Path::Exact);
        if ((Show(any) != want || Show(table) != want || Show(exact) != want) && ++failures <= 10)
            ADD_FAILURE() << Hex(v) << ": " << Show(any) << " / " << Show(table) << " / " << Show(exact)
                          << ", to_chars " << want;
    }
    EXPECT_EQ(failures, 0);
}

Extended Strtold(const std::string& text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return x87::FromLongDouble(strtold_l(text.c_str(), nullptr, c));
}

// Texts with up to 40 significant digits, with and without leading zeros,
// the separator anywhere or nowhere, exponents all over the range; strtold_l
// reads them on the x87 format, correctly rounded, subnormals included.
TEST_F(X87Oracle, TextToNumberAsStrtoldReadsIt) {
    SetDecimalSeparator(".");
    std::mt19937_64 rng(0x7E47);
    int failures = 0;
    for (int k = 0; k < 150000; ++k) {
        std::string text;
        if (rng() % 4 == 0) text += rng() % 2 ? '-' : '+';
        std::string digits(static_cast<size_t>(rng() % 4 == 0 ? rng() % 3 : 0), '0');
        const int count = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 40 : 21));
        digits += static_cast<char>('1' + rng() % 9);
        for (int i = 1; i < count; ++i) digits += static_cast<char>('0' + rng() % 10);
        const size_t point = rng() % (digits.size() + 2);  // past the end: no separator
        if (point <= digits.size()) digits.insert(point, ".");
        text += digits;
        if (rng() % 5 != 0) {
            text += rng() % 2 ? 'E' : 'e';
            const int range = rng() % 3 == 0 ? 4999 : 60;
            text += std::to_string(static_cast<int>(rng() % (2 * range + 1)) - range);
        }
        const Extended expected = Strtold(text);
        bool accepted = true;
        Extended actual;
        try {
            actual = TextToNumber(text);
        } catch (const EConvertError&) {
            accepted = false;
        }
        const bool finite = expected.IsFinite();
        if ((accepted != finite || (accepted && !SameBits(actual, expected))) && ++failures <= 10)
            ADD_FAILURE() << text << ": " << (accepted ? Hex(actual) : "refused") << ", strtold_l "
                          << Hex(expected);
    }
    EXPECT_EQ(failures, 0);
}

// Where a quick path ends: 19 and 38 significant digits, the exactly
// representable powers of ten, ties the one rounding must settle.
TEST_F(X87Oracle, TextToNumberOnBoundaryTexts) {
    SetDecimalSeparator(".");
    const char* const texts[] = {
        "9999999999999999999",     "99999999999999999999",          "18446744073709551615",
        "18446744073709551617",    "18446744073709551616.5",        "9223372036854775809e1",
        "9223372036854775809e-1",  "000000000000000000001.5",       "1e27",
        "1e28",                    "1e-27",                         "1e-28",
        "1.60217733E-19",          "9.1093897E-31",                 "123456789012345678.9e-9",
        "0.000000000000000000000000001", "0.0000000000000000000000000001", "1234567890123456789e8",
        "1234567890123456789e9",   "-2.5",                          "-0",
        "-0e5",                    "0.0000e-300",                   "0.1",
        "0.05",                    "9000000000000000",              "615",
        "2536146.82560553",        "-0.126807341280276",            "1.",
        ".5",                      "1e",                            "12345678901234567890123456789012345678",
        "123456789012345678901234567890123456789", "1.18973149535723176502e4932", "1.18973149535723176505e4932",
        "3.64519953188247460253e-4951", "1.8225997659412373012e-4951", "1.8225997659412373013e-4951",
        "3.36210314311209350626e-4932", "3.36210314311209350626267781732175260e-4932",
    };
    for (const char* text : texts) {
        const Extended expected = Strtold(text);
        Extended actual;
        try {
            actual = TextToNumber(text);
        } catch (const EConvertError&) {
            EXPECT_FALSE(expected.IsFinite()) << text;
            continue;
        }
        EXPECT_TRUE(SameBits(actual, expected)) << text << ": " << Hex(actual) << " != " << Hex(expected);
    }
}

}  // namespace
