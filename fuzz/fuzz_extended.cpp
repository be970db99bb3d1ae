// The software extended arithmetic and both number-text conversions against
// the x87 unit, on arbitrary bit patterns. The input is a run of 21-byte
// records: a control byte and two 80-bit patterns a and b (ten bytes each: the
// significand, then sign and exponent). For every record:
//
//   Add, Sub, Mul and Div of a and b, the roots of a and of b, truncation of a
//   to a 64-bit integer and the comparison of a with b, bit for bit and error
//   for error against the x87 unit, wherever the x87 unit reads both patterns
//   as numbers; any other pattern must be refused with EInvalidOp;
//   NumberToText(a) against the MPFR reference, and its 18 digits against
//   std::to_chars on the x87 value;
//   TextToNumber of a text made from a by the C library (1 to 40 significant
//   digits, in the separator the control byte picks) against strtold_l on the
//   x87 format and against MPFR.
//
// At exit it prints how many comparisons it made of each kind.
#include <charconv>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

#include "decimal_digits.h"
#include "errors.h"
#include "fuzz_support.h"
#include "mpfr_reference.h"
#include "numbertext.h"
#include "x87_oracle.h"

namespace {

using fuzz::Fail;
using fuzz::Fields;
using fuzz::SameBits;

struct Counts {
    unsigned long long arithmetic = 0, written = 0, read = 0;
    ~Counts() {
        std::fprintf(stderr, "fuzz_extended: %llu arithmetic operations, %llu texts written, %llu texts read, "
                             "each compared with the x87 unit\n",
                     arithmetic, written, read);
    }
} counts;

using ref::Fault;
using x87::Hard;
using x87::Outcome;
using x87::Soft;

const char* Name(Fault f) { return ref::FaultName(f); }

// Zero, subnormal, normal or pseudo-denormal: what both sides read as a number.
bool IsNumber(Extended v) {
    const unsigned field = v.SignExponent() & 0x7FFFu;
    return field != 0x7FFF && (field == 0 || (v.Significand() >> 63) != 0);
}

void Compare(const char* op, Extended a, Extended b, const Outcome& soft, const Outcome& hard) {
    ++counts.arithmetic;
    if (soft.fault != hard.fault || (soft.fault == Fault::None && !SameBits(soft.value, hard.value)))
        Fail(op, Fields(a) + ", " + Fields(b) + ": " + Name(soft.fault) + " " + Fields(soft.value) + ", x87 " +
                     Name(hard.fault) + " " + Fields(hard.value));
}

void Refused(const char* op, Extended a, Extended b, const Outcome& soft) {
    ++counts.arithmetic;
    if (soft.fault != Fault::InvalidOp)
        Fail(op, Fields(a) + ", " + Fields(b) + ": not a number, yet " + Name(soft.fault));
}

void Arithmetic(Extended a, Extended b) {
    const bool numbers = IsNumber(a) && IsNumber(b);
    const auto both = [&](const char* op, auto soft, auto hard) {
        const Outcome s = Soft([&] { return soft(a, b); });
        if (numbers)
            Compare(op, a, b, s, Hard(hard(a, b)));
        else
            Refused(op, a, b, s);
    };
    both("Add", xf::Add, x87::Add);
    both("Sub", xf::Sub, x87::Sub);
    both("Mul", xf::Mul, x87::Mul);
    both("Div", xf::Div, x87::Div);
    for (const Extended v : {a, b}) {
        const Outcome s = Soft([&] { return xf::Sqrt(v); });
        if (IsNumber(v))
            Compare("Sqrt", v, v, s, Hard(x87::Sqrt(v)));
        else
            Refused("Sqrt", v, v, s);
    }
    if (!numbers) return;

    // Truncation and comparison against long double on the x87 unit.
    ++counts.arithmetic;
    const long double la = x87::ToLongDouble(a);
    const long double lb = x87::ToLongDouble(b);
    std::optional<std::int64_t> truncated;
    if (la > -9223372036854775809.0L && la < 9223372036854775808.0L) truncated = static_cast<std::int64_t>(la);
    if (xf::TruncToInt64(a) != truncated) Fail("TruncToInt64", Fields(a));
    ++counts.arithmetic;
    if ((a < b) != (la < lb) || (a == b) != (la == lb) || (a > b) != (la > lb))
        Fail("comparison", Fields(a) + ", " + Fields(b));
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

void Text(Extended a, std::uint8_t control) {
    if (!IsNumber(a)) return;
    const std::string_view sep = fuzz::SeparatorFor(control);
    SetDecimalSeparator(std::string(sep));

    // Writing: the whole text against MPFR, the 18 digits against to_chars.
    ++counts.written;
    const std::string written = NumberToText(a);
    const std::string expected = ref::NumberToText(a, sep);
    if (written != expected)
        Fail("NumberToText differs from the reference", Fields(a) + ": " + fuzz::Shown(written) + ", MPFR " +
                                                             fuzz::Shown(expected));
    // The 18 digits of a normal encoding (the C library reads pseudo-denormals
    // its own way).
    const long double magnitude = __builtin_fabsl(x87::ToLongDouble(a));
    if ((a.SignExponent() & 0x7FFF) != 0) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
        decimal::Digits18 d;
        decimal::Digits18Of(x87::FromLongDouble(magnitude), d);
        const std::string mine = std::string(d.digit, 1) + "." + std::string(d.digit + 1, 17) + "e" +
                                 std::to_string(d.exponent);
        const std::string theirs(buf, r.ptr);
        const size_t e = theirs.find('e');
        if (mine != theirs.substr(0, e) + "e" + std::to_string(std::atoi(theirs.c_str() + e + 1)))
            Fail("18 digits differ from to_chars", Fields(a) + ": " + mine + ", " + theirs);
    }

    // Reading: a text near a with 1 … 40 significant digits.
    ++counts.read;
    char buf[80];
    const int precision = control % 40;
    const auto r = std::to_chars(buf, buf + sizeof buf, x87::ToLongDouble(a), std::chars_format::scientific, precision);
    const std::string c(buf, r.ptr);
    std::string text = c;
    if (const size_t point = text.find('.'); point != std::string::npos) text.replace(point, 1, sep);
    Extended read;
    bool accepted = true;
    try {
        read = TextToNumber(text);
    } catch (const EConvertError&) {
        accepted = false;
    }
    const Extended byLibrary = x87::FromLongDouble(strtold_l(c.c_str(), nullptr, CLocale()));
    const ref::Parsed byReference = ref::TextToNumber(text, sep);
    if (accepted != byLibrary.IsFinite() || accepted != byReference.accepted ||
        (accepted && (!SameBits(read, byLibrary) || !SameBits(read, byReference.value))))
        Fail("TextToNumber differs", fuzz::Shown(text) + ": " + (accepted ? Fields(read) : "refused") + ", strtold_l " +
                                         Fields(byLibrary) + ", MPFR " +
                                         (byReference.accepted ? Fields(byReference.value) : "refused"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    x87::Reset();
    for (; size >= 21; data += 21, size -= 21) {
        const Extended a = fuzz::FromBytes(data + 1);
        const Extended b = fuzz::FromBytes(data + 11);
        Arithmetic(a, b);
        Text(a, data[0]);
    }
    return 0;
}
