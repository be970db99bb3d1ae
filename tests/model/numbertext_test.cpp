// Number text: the worked examples, the separator, the exponent cut-off, the C
// locale, and seeded random comparisons with the MPFR reference, bit for bit.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mpfr_reference.h"
#include "numbertext.h"
#include "numeric_check.h"
#include "particle.h"

namespace {

using numcheck::Abs;
using numcheck::BitsEqual;
using numcheck::H;
using numcheck::Hex;
using numcheck::Largest;
using numcheck::RefusalMessage;
using numcheck::SameBits;
using numcheck::SmallestNormal;
using numcheck::SmallestSubnormal;
using numcheck::ThrowsError;
using ref::Value;

// The decimal separator is global state that NumberToText and TextToNumber both follow. The
// fixture puts it back to a point before and after a test, so one that switches to a comma cannot
// change what the next test reads or writes.
class NumberTextTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator("."); }
    void TearDown() override { SetDecimalSeparator("."); }
};

// Long texts are shortened in failure messages, never inside a UTF-8 sequence.
std::string Shown(const std::string& text) {
    // This guard also keeps the cuts below in range. Beyond 120 bytes, the 60 bytes kept at the
    // front and the 40 at the back cannot overlap.
    if (text.size() <= 120) return text;
    // Moves a cut back to the start of the character it falls in; UTF-8 continuation bytes have
    // the form 10xxxxxx. With a three-byte character at 58, a cut at 60 becomes 58, so the head
    // loses the character whole. The tail is moved back too and so gains the bytes it would have
    // split.
    auto boundary = [&text](size_t at) {
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        return at;
    };
    const size_t head = boundary(60);
    const size_t tail = boundary(text.size() - 40);
    return text.substr(0, head) + "…(" + std::to_string(text.size()) + " bytes)…" + text.substr(tail);
}

::testing::AssertionResult WritesLikeReference(Extended v) {
    // The separator is passed on because the reference has no global setting and would otherwise
    // write a point, which would make the comma test fail on correct output.
    const std::string want = ref::NumberToText(v, DecimalSeparator());
    const std::string got = NumberToText(v);
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << Hex(v) << " written \"" << got << "\", reference \"" << want << "\"";
}

::testing::AssertionResult ReadsLikeReference(const std::string& text) {
    // The reference decides first, outside the try block, so the model can be checked both ways:
    // it must not accept what the reference refuses, nor refuse what the reference accepts.
    const ref::Parsed want = ref::TextToNumber(text, DecimalSeparator());
    try {
        const Extended got = TextToNumber(text);
        if (!want.accepted)
            return ::testing::AssertionFailure()
                   << "'" << Shown(text) << "' read as " << Hex(got) << ", reference refuses it";
        // Comes after the check of accepted, because the reference's value means nothing for a
        // refused text.
        if (!SameBits(got, want.value))
            return ::testing::AssertionFailure() << "'" << Shown(text) << "' read as " << Hex(got)
                                                 << ", reference " << Hex(want.value);
    } catch (const EConvertError& e) {
        // Only EConvertError counts as a refusal. An exception of an unrelated type leaves this
        // function and fails the test instead of passing as agreement.
        if (want.accepted)
            return ::testing::AssertionFailure() << "'" << Shown(text) << "' refused, reference reads "
                                                 << Hex(want.value);
        // Agreeing to refuse is not enough: the message must be the one built from the whole text,
        // blanks included.
        if (e.Message() != RefusalMessage(text))
            return ::testing::AssertionFailure()
                   << "'" << Shown(text) << "' refused with message \"" << Shown(e.Message()) << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Runs a check over many cases, reporting the first few failures in full.
class Tally {
public:
    // The short circuit means failures_ grows only on a failed result. The first ten are printed,
    // later ones are just counted, and since ADD_FAILURE is not fatal the caller's loop runs on.
    void operator()(const ::testing::AssertionResult& r) {
        ++cases_;
        if (!r && ++failures_ <= 10) ADD_FAILURE() << r.message();
    }
    // The total is checked when the object goes out of scope, so a Tally has to be a local of the
    // test whose cases it counts. Failures past the tenth show up only here.
    ~Tally() { EXPECT_EQ(failures_, 0) << "failures among " << cases_ << " cases"; }
    // Lets a test that skips some of its candidates check that enough of them were really
    // compared.
    int cases() const { return cases_; }

private:
    int cases_ = 0;
    int failures_ = 0;
};

// Gives 0 to n − 1, and n must be positive because it is the divisor. The remainder is taken
// straight from the generator, so the result does not depend on how a library implements its
// distributions.
int Pick(std::mt19937_64& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

// The first digit may be 0, and n = 0 gives an empty string. Callers that need an exact count of
// significant digits put a nonzero digit in front themselves.
std::string RandomDigits(std::mt19937_64& rng, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += static_cast<char>('0' + Pick(rng, 10));
    return s;
}

// The value 0.D × 10^exp10 written with the decimal point after `point` digits
// of D (before them when negative, after zeros when past the end).
std::string Render(const std::string& D, long exp10, int point, bool negative) {
    // For D = 125 and exp10 = 1, which is 1.25, point 1 gives 1.25E0, point 0 gives .125E1, point
    // −2 gives .00125E3 and point 5 gives 12500E-4. The text always uses a point, so it suits only
    // readers whose separator is a point.
    std::string t = negative ? "-" : "";
    if (point <= 0) {
        t += "." + std::string(static_cast<size_t>(-point), '0') + D;
    } else if (static_cast<size_t>(point) >= D.size()) {
        // Taken also when point equals the length of D. The result is then a whole number with no
        // separator at all, a form the reader has to accept too.
        t += D + std::string(static_cast<size_t>(point) - D.size(), '0');
    } else {
        t += D.substr(0, static_cast<size_t>(point)) + "." + D.substr(static_cast<size_t>(point));
    }
    // Moving the point right by some places makes the mantissa larger by that power of ten, so the
    // exponent drops by the same amount and the value stays put.
    return t + "E" + std::to_string(exp10 - point);
}

// Splits the reference's "d.ddd…E±x" into digits and the exponent of 0.ddd….
void SplitScientific(const std::string& s, std::string& digits, long& exp10) {
    // The text must contain an E, as those from ExactMidpointAbove do; without one, the loop below
    // would run past the end of the string.
    const size_t e = s.find('E');
    digits.clear();
    for (size_t k = 0; k < e; ++k)
        if (s[k] != '.') digits += s[k];
    // One is added because the value is d.ddd while Render expects 0.ddd. For example, 1.25E-3
    // becomes the digits 125 with exponent −2.
    exp10 = std::stol(s.substr(e + 1)) + 1;
}

// A number text as a user might type it: blanks, sign, up to 40 digits on
// either side of the point, an exponent anywhere in the range or past the
// cut-off; now and then one character changed or put in.
std::string RandomNumberText(std::mt19937_64& rng) {
    std::string t;
    if (Pick(rng, 4) == 0) t.append(1 + Pick(rng, 3), ' ');
    // No sign, plus and minus are equally likely.
    if (const int s = Pick(rng, 3); s != 0) t += s == 1 ? '+' : '-';
    // A third of the texts have no integer digits. The rest have up to 20 or up to 40, so many
    // carry more digits than a 64-bit significand can hold and need rounding.
    const int intLen = Pick(rng, 3) == 0 ? 0 : 1 + Pick(rng, Pick(rng, 2) ? 20 : 40);
    const int fracLen = Pick(rng, 2) ? 0 : Pick(rng, 41);
    // Fraction digits require a separator; without them a quarter of the texts still get one,
    // which gives forms such as "12." with nothing after it.
    bool point = fracLen > 0 || Pick(rng, 4) == 0;
    // With no integer digits a separator is nearly always forced, since a text with neither is
    // refused. One time in fifty the force is left out, so that refusal is tested without crowding
    // out the readable texts.
    if (intLen == 0 && Pick(rng, 50) != 0) point = true;
    std::string intPart = RandomDigits(rng, intLen);
    if (intLen > 1 && Pick(rng, 4) == 0) intPart[0] = '0';
    t += intPart;
    if (point) t += '.' + RandomDigits(rng, fracLen);
    if (Pick(rng, 5) != 0) {
        t += Pick(rng, 2) ? 'E' : 'e';
        if (const int s = Pick(rng, 3); s != 0) t += s == 1 ? '+' : '-';
        // Leading zeros in the exponent must not bring the cut-off nearer: 0500 is read like 500,
        // although it has a digit more.
        if (Pick(rng, 8) == 0) t.append(1 + Pick(rng, 3), '0');
        // Exponents up to 4999 pass the cut-off, because their digits before the last give at most
        // 499. Those from 10000 up reach 500 with a digit still to come and are refused. The
        // smaller group up to 600 puts more cases around 500 itself.
        switch (Pick(rng, 10)) {
            case 0: case 1: case 2: case 3: case 4: case 5: t += std::to_string(Pick(rng, 5000)); break;
            case 6: case 7: t += std::to_string(Pick(rng, 601)); break;
            case 8: break;                                              // no exponent digits
            default: t += std::to_string(10000 + Pick(rng, 990000)); break;  // past the cut-off
        }
    }
    if (Pick(rng, 4) == 0) t.append(1 + Pick(rng, 3), ' ');
    if (Pick(rng, 30) == 0) {  // one character changed or put in
        static const char junk[] = " +-.,eE0x\t5";
        // The position may equal the length, which allows a character to be added at the end and
        // also keeps the divisor above zero for an empty text. A replacement needs a position
        // inside the text, hence the check below.
        const size_t at = rng() % (t.size() + 1);
        // One is taken off the array size to leave out the terminating null.
        const char c = junk[Pick(rng, sizeof junk - 1)];
        if (at < t.size() && Pick(rng, 2))
            t[at] = c;
        else
            t.insert(at, 1, c);
    }
    return t;
}

// ---------------------------------------------------------------------------
// Worked examples

TEST_F(NumberTextTest, NumberToTextExamples) {
    struct Case {
        const char* name;
        Extended value;
        const char* text;
    };
    // name                       value                                 text
    const Case cases[] = {
        {"elementary charge",         ElementaryCharge,                     "1.60217733E-19"},
        {"its negation",              -ElementaryCharge,                    "-1.60217733E-19"},
        {"electron mass",             ElectronMass,                         "9.1093897E-31"},
        {"right wall",                Extended(615),                        "615"},
        {"zero",                      Extended(),                           "0"},
        {"negative zero",             -Extended(),                          "0"},
        {"half pixel",                Extended(263.5),                      "263.5"},
        {"default dt",                Value("0.05"),                        "0.05"},
        {"negative half",             Extended(-0.5),                       "-0.5"},
        {"smallest positional",       Value("0.0001"),                      "0.0001"},
        {"first scientific below",    Value("0.00001"),                     "1E-5"},
        {"one third",                 ref::Div(1, 3).value,                 "0.333333333333333"},
        {"two thirds",                ref::Div(2, 3).value,                 "0.666666666666667"},
        {"fifteen nines",             Value("999999999999999"),             "999999999999999"},
        {"rounded to integer",        Value("123456789012345.6"),           "123456789012346"},
        {"1E15 is scientific",        Value("1e15"),                        "1E15"},
        {"default k0",                Value("9e15"),                        "9E15"},
        {"1E20",                      Value("1e20"),                        "1E20"},
        {"eighteen digits",           Value("123456789012345678"),          "1.23456789012346E17"},
        {"two to the -20",            H("0x1p-20"),                         "9.5367431640625E-7"},
        {"carry to one",              Value("0.9999999999999999"),          "1"},
        {"carry out of six nines",    Value("9.99999999999999999e5"),       "1000000"},
        {"carry into positional",     Value("0.000099999999999999999"),     "0.0001"},
        {"carry into scientific",     Value("999999999999999.5"),           "1E15"},
        {"half rounds up",            Value("1234567890123445"),            "1.23456789012345E15"},
        {"half rounds away from 0",   Value("-1234567890123445"),           "-1.23456789012345E15"},
        {"largest finite",            Largest,                              "1.18973149535723E4932"},
        {"smallest normal",           SmallestNormal,                       "3.36210314311209E-4932"},
        {"largest subnormal is 0",    numcheck::LargestSubnormal,           "0"},
        {"smallest subnormal is 0",   -SmallestSubnormal,                   "0"},
    };
    // Two rounding rules show in the table. The 16 digits 1234567890123445 end in 5 and give
    // ...345, where rounding halves to even would give ...344. In 999999999999999.5 the carry
    // makes 10^15, one place beyond the positional range, so it is written 1E15.
    for (const Case& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.name << ": " << Hex(c.value);
}

// Shows how much of a number may be missing. Digits may be absent on either side of the separator,
// or on both, and an E may stand without digits, which counts as exponent 0.
TEST_F(NumberTextTest, TextToNumberExamples) {
    struct Case {
        const char* name;
        const char* text;
        Extended value;
    };
    // name                       text              value
    const Case cases[] = {
        {"exponent",                  "1e5",            Extended(100000)},
        {"blank on both sides",       " 3 ",            Extended(3)},
        {"plus sign",                 "+2",             Extended(2)},
        {"signed exponent",           "1.5E+3",         Extended(1500)},
        {"separator last",            "1.",             Extended(1)},
        {"separator first",           ".5",             Extended(0.5)},
        {"separator alone",           ".",              Extended()},
        {"E without digits",          "1e",             Extended(1)},
        {"E and plus",                "1e+",            Extended(1)},
        {"E and minus",               "1e-",            Extended(1)},
        {"leading zeros",             "00012",          Extended(12)},
        {"within the range",          "1e600",          Value("1e600")},
        {"many blanks",               "   -2.5e-1   ",  Extended(-0.25)},
        {"lower-case e, negative",    "-.5e-3",         Value("-0.0005")},
        {"separator then exponent",   ".e5",            Extended()},
        {"default dt",                "0.05",           Value("0.05")},
        {"default k0",                "9000000000000000", Extended(9e15)},
    };
    for (const Case& c : cases) {
        // The try block sits inside the loop so that a wrongly refused row is reported under its
        // own name and the remaining rows still run.
        try {
            EXPECT_TRUE(BitsEqual(TextToNumber(c.text), c.value)) << c.name << ": '" << c.text << "'";
        } catch (const Exception& e) {
            ADD_FAILURE() << c.name << ": '" << c.text << "' refused: " << e.Message();
        }
    }
    // Minus zero is zero, and is written back as 0.
    const Extended minusZero = TextToNumber("-0");
    // Compared with == and through the written text rather than with BitsEqual, so the check does
    // not depend on the sign bit of the zero.
    EXPECT_EQ(minusZero, Extended(0));
    EXPECT_EQ(NumberToText(minusZero), "0");
}

TEST_F(NumberTextTest, TextToNumberRefusesWithTheWholeText) {
    // name                              text
    const std::pair<const char*, const char*> cases[] = {
        {"empty text",                      ""},
        {"blanks only",                     "   "},
        {"comma under a point separator",   "1,5"},
        {"sign alone",                      "-"},
        {"exponent alone",                  "e5"},
        {"hexadecimal",                     "0x10"},
        {"two separators",                  "1.2.3"},
        {"two signs",                       "+-1"},
        {"letter after digits",             "5d"},
        {"blank inside",                    "1 000"},
        {"blank after the sign",            "- 1"},
        {"tab before",                      "\t3"},
        {"tab after",                       "3\t"},
        {"ideographic space before",        "\u30003"},
        {"full-width digit",                "\uff13"},
        {"NAN",                             "NAN"},
        {"nan",                             "nan"},
        {"INF",                             "INF"},
        {"Infinity",                        "-Infinity"},
        {"beyond the range",                "1e4999"},
        {"digit left after 500",            "1e5000"},
        {"negative, digit left after 500",  "1e-5000"},
        {"exponent with a point",           "1e5.5"},
        {"two exponent signs",              "1e--5"},
        {"two exponents",                   "1e5e5"},
        {"thousands separator",             "1,000.5"},
        {"D exponent",                      "1d5"},
        {"trailing junk after blanks",      " 1 x"},
        {"comma with blanks around",        " 1,5 "},
    };
    for (const auto& [name, text] : cases)
        EXPECT_TRUE(ThrowsError<EConvertError>([&] { TextToNumber(text); }, RefusalMessage(text)))
            << name << ": '" << text << "'";
}

TEST_F(NumberTextTest, CommaSeparatorReadsAndWritesCommas) {
    // Applies to the model only. WritesLikeReference and ReadsLikeReference pick it up through
    // DecimalSeparator and hand it to the reference.
    SetDecimalSeparator(",");
    EXPECT_TRUE(BitsEqual(TextToNumber("1,5"), Extended(1.5)));
    // Combines the looser forms under a comma: outer blanks, a sign and no integer digits. −0.25 ×
    // 10 is −2.5.
    EXPECT_TRUE(BitsEqual(TextToNumber(" -,25E1 "), Extended(-2.5)));
    // The point is not kept as a second separator: reading stops after the 1, and what is left
    // makes the text bad.
    EXPECT_TRUE(ThrowsError<EConvertError>([] { TextToNumber("1.5"); }, RefusalMessage("1.5")));
    EXPECT_EQ(NumberToText(Extended(1.5)), "1,5");
    EXPECT_EQ(NumberToText(Value("0.0001")), "0,0001");
    EXPECT_EQ(NumberToText(-ElementaryCharge), "-1,60217733E-19");
    EXPECT_EQ(NumberToText(Extended(615)), "615");

    // Random texts and values, with the comma in place of the point.
    std::mt19937_64 rng(0x2c2c2c2c);
    Tally tally;
    for (int k = 0; k < 3000; ++k) {
        // RandomNumberText writes points, so they are swapped before use. A point put in as a
        // stray character is swapped too, which is why a point under the comma separator needs its
        // own check above.
        std::string text = RandomNumberText(rng);
        for (char& c : text)
            if (c == '.') c = ',';
        tally(ReadsLikeReference(text));
        // 1 and 32766 are the lowest and highest exponent fields of normal values, so the whole
        // normal range is drawn from.
        tally(WritesLikeReference(numcheck::RandomNormal(rng, 1, 32766)));
    }
}

// What counts is the exponent reached before the last digit. In 1e4932 the first three digits give
// 493, so the last one is still read; in 1e5000 they give 500 and the final 0 is left over. The
// cut-off looks at the exponent as written, so 0.001e4935 passes and is shifted to 10^4932
// afterwards.
TEST_F(NumberTextTest, ExponentReadingStopsAt500) {
    struct Case {
        const char* name;
        const char* text;
        bool accepted;
        // Used only by accepted rows; refused rows hold a zero that is not compared.
        Extended value;
    };
    // name                          text                        accepted  value
    const Case cases[] = {
        {"499",                         "1e499",                    true,     Value("1e499")},
        {"500 exactly",                 "1e500",                    true,     Value("1e500")},
        {"500 after a leading zero",    "1e0500",                   true,     Value("1e500")},
        {"many leading zeros",          "1e0000000000000000000007", true,     Extended(1e7)},
        {"four digits under 500",       "1e4932",                   true,     Value("1e4932")},
        {"four digits, negative",       "1e-4950",                  true,     Value("1e-4950")},
        {"beyond the largest value",    "1e4933",                   false,    Extended()},
        {"4999 is beyond the range",    "1e4999",                   false,    Extended()},
        {"zero times 10^4999",          "0e4999",                   true,     Extended()},
        {"a digit left after 500",      "1e5000",                   false,    Extended()},
        {"a digit left after 0500",     "1e05000",                  false,    Extended()},
        {"a digit left after 600",      "1e-6000",                  false,    Extended()},
        {"500 then a blank",            "1e500 ",                   true,     Value("1e500")},
        {"fraction digits shift it",    "0.001e4935",               true,     Value("1e4932")},
        {"below half the smallest",     "1e-4951",                  true,     Extended()},
        {"rounds to the smallest",      "2e-4951",                  true,     SmallestSubnormal},
    };
    for (const Case& c : cases) {
        if (c.accepted) {
            try {
                EXPECT_TRUE(BitsEqual(TextToNumber(c.text), c.value)) << c.name << ": '" << c.text << "'";
            } catch (const Exception& e) {
                ADD_FAILURE() << c.name << ": '" << c.text << "' refused: " << e.Message();
            }
        } else {
            EXPECT_TRUE(ThrowsError<EConvertError>([&] { TextToNumber(c.text); }, RefusalMessage(c.text)))
                << c.name << ": '" << c.text << "'";
        }
    }
}

// The window's toolkit sets the C locale from the user's settings; reading and
// writing must not follow it.
TEST_F(NumberTextTest, DoesNotFollowTheCLocale) {
    // Copied into a string because the pointer from setlocale refers to storage that later
    // setlocale calls may overwrite.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                      "de_DE",       "fr_FR",      "ru_RU.UTF-8", "es_ES.UTF-8",
                                      "it_IT.UTF-8", "nl_NL.UTF-8", "pt_BR.UTF-8"};
    const char* commaLocale = nullptr;
    for (const char* name : candidates) {
        // A name that is not installed returns null and leaves the locale as it was. An installed
        // one is kept only if its decimal point really is a comma; otherwise the next candidate
        // replaces it.
        if (std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
            commaLocale = name;
            break;
        }
    }
    if (commaLocale == nullptr) {
        // GTEST_FAIL returns from the test at once, so the locale has to be restored before it.
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_FAIL() << "no locale with a decimal comma: the test make_comma_locale makes de_DE.UTF-8 "
                        "under LOCPATH with localedef (package locales)";
    }
    // The locale is in force: the C library itself now reads "1,5" as 1.5.
    EXPECT_EQ(std::strtod("1,5", nullptr), 1.5) << commaLocale;

    // The separator is still the point set by the fixture, so only the C locale has changed, and
    // the text with a comma must be refused.
    EXPECT_TRUE(BitsEqual(TextToNumber("1.5"), Extended(1.5))) << commaLocale;
    EXPECT_TRUE(BitsEqual(TextToNumber("-2.5E-3"), Value("-0.0025"))) << commaLocale;
    EXPECT_TRUE(ThrowsError<EConvertError>([] { TextToNumber("1,5"); }, RefusalMessage("1,5")));
    EXPECT_EQ(NumberToText(Extended(1.5)), "1.5");
    EXPECT_EQ(NumberToText(-ElementaryCharge), "-1.60217733E-19");
    std::mt19937_64 rng(0x6c6f6361);
    {
        Tally tally;
        for (int k = 0; k < 2000; ++k) {
            // The reference does not depend on the locale either: it gives MPFR the digits and a
            // shifted exponent with no decimal point in between.
            tally(ReadsLikeReference(RandomNumberText(rng)));
            tally(WritesLikeReference(numcheck::RandomNormal(rng, 1, 32766)));
        }
    }
    // The locale belongs to the whole process, so leaving it changed would affect the tests that
    // run after this one.
    std::setlocale(LC_ALL, saved.c_str());
}

// ---------------------------------------------------------------------------
// NumberToText against the reference

TEST_F(NumberTextTest, NumberToTextMatchesReferenceOverTheWholeRange) {
    // The fixed seed lets a failing case be met again on the next run.
    std::mt19937_64 rng(0x70727669);
    Tally tally;
    for (int k = 0; k < 30000; ++k) {
        // About one value in ten is subnormal. The reference writes those as 0, so this checks
        // that the model goes over to 0 at the same place.
        const Extended v = Pick(rng, 10) == 0 ? numcheck::RandomSubnormal(rng)
                                              : numcheck::RandomNormal(rng, 1, 32766);
        tally(WritesLikeReference(v));
    }
    // Around the switch between positional and scientific notation.
    for (int k = 0; k < 10000; ++k)
        tally(WritesLikeReference(
            numcheck::RandomNormal(rng, numcheck::Biased(-20), numcheck::Biased(60))));
}

// Values whose 16th digit decides, by a hair, and whose rounding carries.
TEST_F(NumberTextTest, NumberToTextMatchesReferenceOnTheFifteenDigitBoundary) {
    std::mt19937_64 rng(0x31363564);
    const char* const tails[] = {"5", "50000", "49999", "4", "49", "5001", "99999", "0", "45"};
    Tally tally;
    for (int k = 0; k < 6000; ++k) {
        // Fifteen digits, either random or ending in a run of nines.
        std::string head = static_cast<char>('1' + Pick(rng, 9)) + RandomDigits(rng, 14);
        // A third of the heads end in 1 to 15 nines, so that a round-up carries through them. With
        // 15 the head is nines throughout, and the carry produces a new first digit and raises the
        // exponent.
        if (Pick(rng, 3) == 0) {
            const int nines = 1 + Pick(rng, 15);
            head.replace(15 - nines, nines, nines, '9');
        }
        // The tail starts at the 16th digit. 49999 matters because rounding happens twice: digits
        // 16 to 18 are 499 and the rest rounds them to 500, so the 16th becomes 5 and the 15th
        // goes up, although the value lies below the half.
        const std::string digits = head + tails[Pick(rng, std::size(tails))] + RandomDigits(rng, Pick(rng, 3));
        // Two thirds of the cases stay near the positional range, where the layout changes with
        // the exponent; the others spread over nearly the whole decimal range.
        const long exp10 = Pick(rng, 3) == 0 ? -4930 + Pick(rng, 9860) : -25 + Pick(rng, 50);
        const ref::Parsed near = ref::TextToNumber(Render(digits, exp10, 1, Pick(rng, 2)));
        // Values below the smallest normal are written as 0 and would not test any digit boundary.
        if (!near.accepted || Abs(near.value) < SmallestNormal) continue;
        Extended v = near.value;
        // Goes back two steps so that the next loop covers five neighbouring values centred on the
        // one nearest to the chosen decimal, which puts cases on both sides of the boundary.
        for (int ulps = 0; ulps < 2; ++ulps) v = numcheck::NextToward0(v);
        for (int ulps = -2; ulps <= 2; ++ulps, v = numcheck::NextAway(v)) tally(WritesLikeReference(v));
    }
    // 6000 candidates with five values each give 30000 cases. The limit fails the test if skipping
    // ever removes a sixth of them or more.
    EXPECT_GT(tally.cases(), 25000);
}

// Exact ties: values with 19 significant digits ending in 5 (ties at the
// 18th digit, which decide the 16th when they read 499|5 or 498|5), and with 16
// significant digits ending in 5 (ties at the 16th). D × 10^-k is exact as
// (D / 5^k) × 2^-k when D / 5^k is a whole number below 2^64.
TEST_F(NumberTextTest, NumberToTextMatchesReferenceOnDecimalMidpoints) {
    std::mt19937_64 rng(0x6d696470);
    const char* const tails19[] = {"4995", "4985", "5005", "9995", "0005", "4975"};
    Tally tally;
    // Halves are rounded by magnitude, so a value and its negation must give the same digits apart
    // from the sign.
    auto both = [&](Extended v) {
        tally(WritesLikeReference(v));
        tally(WritesLikeReference(-v));
    };
    // An unsigned 64-bit integer holds powers of five up to k = 27; the calls below go no further
    // than 26.
    auto power5 = [](int k) {
        unsigned long long p = 1;
        for (int j = 0; j < k; ++j) p *= 5;
        return p;
    };
    // A random odd n with n × 5^k of exactly `digits` digits; the value n × 2^-k.
    auto oddMultiple = [&](int digits, int k) {
        unsigned long long top = 1;
        for (int j = 1; j < digits; ++j) top *= 10;
        const unsigned long long p = power5(k);
        // lo is the smallest n and hi the largest for which n × 5^k has the wanted number of
        // digits. With 19 digits and k = 26 they are 1 and 6. 19 is also the most digits this
        // arithmetic can hold, since top × 10 is then 10^19 and one digit more would overflow.
        const unsigned long long lo = (top + p - 1) / p;
        const unsigned long long hi = (top * 10 - 1) / p;
        // The draw stops at hi − 1, so setting the lowest bit cannot go past hi. An odd n times a
        // power of five is odd and thus ends in 5, which makes the tie. Since n fits in 64 bits,
        // the conversion and the scaling by 2^-k are both exact.
        return numcheck::Ldexp(Extended((lo + rng() % (hi - lo)) | 1), -k);
    };
    for (int k = 0; k < 4000; ++k) {
        const std::string head15 = static_cast<char>('1' + Pick(rng, 9)) + RandomDigits(rng, 14);
        // Chosen last four of nineteen digits: D itself, or D / 10 as (D / 5) × 2^-1.
        const unsigned long long D19 = std::stoull(head15 + tails19[Pick(rng, std::size(tails19))]);
        both(Extended(D19));
        // The division leaves no remainder because D19 ends in 5. For a tail of 4995 the 18-digit
        // step is a tie that goes to the even 500 and so rounds the 15th digit up; for 4985 it
        // stays at 498 and the 15th digit is kept.
        both(numcheck::Ldexp(Extended(D19 / 5), -1));
        const unsigned long long D16 = std::stoull(head15 + "5");
        both(Extended(D16));
        // With the head 123456789012344, D16 / 5 is 246913578024689, and half of that is exactly
        // 123456789012344.5.
        both(numcheck::Ldexp(Extended(D16 / 5), -1));
        both(oddMultiple(19, 1 + Pick(rng, 26)));
        // k stops at 21 so that 16 digits still leave a choice of n, here from 3 to 20.
        both(oddMultiple(16, 1 + Pick(rng, 21)));
    }
}

// ---------------------------------------------------------------------------
// TextToNumber against the reference

TEST_F(NumberTextTest, TextToNumberMatchesReferenceOnRandomTexts) {
    std::mt19937_64 rng(0x74657874);
    Tally tally;
    // Good and bad texts are mixed, so acceptance, value and refusal message are compared in a
    // single pass.
    for (int k = 0; k < 40000; ++k) tally(ReadsLikeReference(RandomNumberText(rng)));
}

// Exact midpoints between neighbouring extended values, and texts a hair above
// and below them, written in several ways: at the overflow threshold, at the
// edges of the subnormal range and across the normal range.
TEST_F(NumberTextTest, TextToNumberMatchesReferenceAtMidpointsAndRangeEdges) {
    std::mt19937_64 rng(0x65646765);
    // ExactMidpointAbove aborts on a negative value, hence the Abs around the random bases. Signs
    // are added later, when the text is rendered.
    std::vector<Extended> bases = {Largest,
                                   numcheck::NextToward0(Largest),
                                   SmallestNormal,
                                   numcheck::LargestSubnormal,
                                   Extended(),
                                   SmallestSubnormal,
                                   numcheck::Pow2(-16444),
                                   Abs(numcheck::RandomSubnormal(rng)),
                                   Abs(numcheck::RandomSubnormal(rng)),
                                   Abs(numcheck::RandomNormal(rng, 32700, 32766)),
                                   Abs(numcheck::RandomNormal(rng, 1, 60))};
    // Taken before the random bases are appended, so it marks where the edge cases end and the
    // loop below can give them more variants.
    const size_t extremes = bases.size();
    for (int k = 0; k < 400; ++k)
        bases.push_back(Abs(numcheck::RandomNormal(rng, numcheck::Biased(-300), numcheck::Biased(300))));

    Tally tally;
    for (size_t b = 0; b < bases.size(); ++b) {
        std::string digits;
        long exp10;
        // These digits are exact and can be very many: the midpoint above zero is 2^-16446, which
        // needs over 11,000 of them. A reader that ignores digits far down the text would settle
        // such cases wrongly.
        SplitScientific(ref::ExactMidpointAbove(bases[b]), digits, exp10);
        // If the digits are 125, this gives 1251, just above the midpoint, and the steps below
        // give 1249, just under it. The midpoint itself is a tie and goes to the even neighbour;
        // above the largest value that means overflow and refusal.
        std::string above = digits + "1";
        std::string below = digits;
        below.back() = static_cast<char>(below.back() - 1);  // never 0: trailing zeros are gone
        below += "9";
        // Both counts are multiples of four, so the four forms in the switch get equal shares: ten
        // each for an edge base and two each for an ordinary one.
        const int variants = b < extremes ? 40 : 8;
        for (int v = 0; v < variants; ++v) {
            const bool negative = Pick(rng, 2);
            // The first variant is plain scientific notation. Later ones put the point from 3
            // places before the digits to 4 digits in, which also tests that the exponent is
            // adjusted correctly.
            const int point = v == 0 ? 1 : Pick(rng, 8) - 3;
            std::string blanks = Pick(rng, 4) == 0 ? " " : "";
            switch (v % 4) {
                case 0: tally(ReadsLikeReference(blanks + Render(digits, exp10, point, negative))); break;
                case 1: tally(ReadsLikeReference(Render(above, exp10, point, negative) + blanks)); break;
                case 2: tally(ReadsLikeReference(Render(below, exp10, point, negative))); break;
                default: {  // cut short, with a few random digits after
                    // Keeps at least one digit and at most the whole string. The few random digits
                    // added afterwards move the value slightly off the midpoint, or further when
                    // little was kept.
                    const size_t keep = 1 + rng() % digits.size();
                    tally(ReadsLikeReference(
                        Render(digits.substr(0, keep) + RandomDigits(rng, Pick(rng, 4)), exp10, point, negative)));
                }
            }
        }
    }
}

// The reference itself, on values known independently.
TEST(MpfrReference, EmulatesTheExtendedFormat) {
    // The expected values here are hexadecimal literals, decimal constants and fault codes, not
    // results of the model's arithmetic, so a mistake shared by model and reference could not
    // hide.
    EXPECT_TRUE(BitsEqual(ref::TextToNumber("3.64519953188247460253e-4951").value, H("0x1p-16445")));
    EXPECT_TRUE(BitsEqual(ref::TextToNumber("1.18973149535723176502e4932").value, H("0x1.fffffffffffffffep16383")));
    EXPECT_FALSE(ref::TextToNumber("1.18973149535723176509e4932").accepted);  // past max + half ulp
    EXPECT_TRUE(BitsEqual(ref::TextToNumber("1.8225997659412373012e-4951").value, Extended()));  // below the half
    // Differs from the text before it only in the last digit. The half of the smallest subnormal
    // lies between the two, so one goes to zero and the other up.
    EXPECT_TRUE(BitsEqual(ref::TextToNumber("1.8225997659412373013e-4951").value, H("0x1p-16445")));
    // In units of the smallest subnormal, 1.5 lies midway between 1 and 2 and goes to the even 2.
    // By the same rule 2.5 goes down to 2, and 0.5 goes to 0.
    EXPECT_TRUE(BitsEqual(ref::Mul(H("0x1p-16445"), 1.5).value, H("0x1p-16444")));  // tie to even
    EXPECT_TRUE(BitsEqual(ref::Mul(H("0x1p-16445"), 2.5).value, H("0x1p-16444")));
    EXPECT_TRUE(BitsEqual(ref::Mul(H("0x1p-16445"), 0.5).value, Extended()));
    // The exact quotient is 1.5 units of 2^-16445, again a tie. Rounding has to happen once, at
    // the reduced precision, to give 2 units.
    EXPECT_TRUE(BitsEqual(ref::Div(H("0x1.8p-16382"), H("0x1p63")).value, H("0x1p-16444")));
    // One unit below the smallest normal is the largest subnormal, so the two ranges meet without
    // a gap.
    EXPECT_TRUE(BitsEqual(ref::Add(H("0x1p-16382"), H("-0x1p-16445")).value, numcheck::LargestSubnormal));
    EXPECT_EQ(ref::Mul(H("0x1.fffffffffffffffep16383"), 2).fault, ref::Fault::Overflow);
    // The spacing at the top is 2^16320, so 2^16319 is exactly half of it. The tie goes to the
    // even neighbour, which is 2^16384 and out of range. The next line adds slightly less than
    // half and stays at the largest value.
    EXPECT_EQ(ref::Add(H("0x1.fffffffffffffffep16383"), H("0x1p16319")).fault, ref::Fault::Overflow);
    EXPECT_EQ(ref::Add(H("0x1.fffffffffffffffep16383"), H("0x1.fffp16318")).fault, ref::Fault::None);
    EXPECT_EQ(ref::Div(1, 0).fault, ref::Fault::ZeroDivide);
    EXPECT_EQ(ref::Div(0, 0).fault, ref::Fault::InvalidOp);
    EXPECT_EQ(ref::Sqrt(-1).fault, ref::Fault::InvalidOp);
    EXPECT_EQ(ref::NumberToText(H("0x1.fffffffffffffffep16383")), "1.18973149535723E4932");
    // The first 22 characters are one digit, the point and 20 more digits. The midpoint above zero
    // is half of the smallest subnormal.
    EXPECT_EQ(ref::ExactMidpointAbove(Extended()).substr(0, 22), "1.82259976594123730126");
    // Fields in, fields out: the largest finite value, a subnormal and −0.
    EXPECT_TRUE(BitsEqual(ref::Add(Largest, Extended()).value, Largest));
    // Adding zero is exact, so this tests the conversion into MPFR and back. The value is 48 units
    // of the smallest subnormal, with the sign kept apart from the significand.
    EXPECT_TRUE(BitsEqual(ref::Add(H("-0x1.8p-16440"), Extended()).value, H("-0x1.8p-16440")));
    EXPECT_TRUE(BitsEqual(ref::Mul(-Extended(), 3).value, -Extended()));
}

}  // namespace
