// TextToNumber on arbitrary bytes. The first byte chooses the decimal
// separator, the rest is the text. A text must be accepted exactly when it has
// the shape of a number text and its value is finite, and then with the
// correctly rounded extended value; anything else must be refused with the
// conversion error quoting the whole text.
//
// The shape is checked by a recogniser of its own below, written as a state
// machine rather than a scan like the model's, and the value comes from MPFR.
// The MPFR reference also has a recogniser of its own; all three must agree.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "errors.h"
#include "fuzz_support.h"
#include "mpfr_reference.h"
#include "numbertext.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number text taken apart: sign, integer digits, fraction digits and the
// exponent without its leading zeros.
struct Shape {
    bool matches = false;
    bool negative = false;
    std::string integer, fraction;
    bool negativeExponent = false;
    std::string exponent;  // empty: none, or only zeros
};

// Blanks (spaces only), an optional sign, digits, at most one separator with
// more digits, at least one digit or the separator, an optional exponent
// ("E" or "e", optional sign, digits, possibly none), blanks. Reading stops
// taking exponent digits once the exponent has reached 500, and the digit left
// over is refused: that accepts exactly the exponents up to 4999.
Shape Recognise(std::string_view t, std::string_view sep) {
    enum class State { Lead, Sign, Integer, Fraction, Mark, ExponentSign, Exponent, Trail };
    Shape s;
    State state = State::Lead;
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        const bool blank = c == ' ';
        const bool digit = IsDigit(c);
        const bool separator = t.substr(i, sep.size()) == sep;
        const bool mark = c == 'E' || c == 'e';
        const bool sign = c == '+' || c == '-';
        switch (state) {
            case State::Lead:
                if (blank) break;
                if (sign) {
                    s.negative = c == '-';
                    state = State::Sign;
                    break;
                }
                [[fallthrough]];
            case State::Sign:
                if (digit) {
                    s.integer += c;
                    state = State::Integer;
                } else if (separator) {
                    i += sep.size();
                    state = State::Fraction;
                    continue;
                } else {
                    return {};
                }
                break;
            case State::Integer:
                if (digit) {
                    s.integer += c;
                    break;
                }
                if (separator) {
                    i += sep.size();
                    state = State::Fraction;
                    continue;
                }
                [[fallthrough]];
            case State::Fraction:
                if (digit && state == State::Fraction) s.fraction += c;
                else if (mark) state = State::Mark;
                else if (blank) state = State::Trail;
                else return {};
                break;
            case State::Mark:
                if (sign) {
                    s.negativeExponent = c == '-';
                    state = State::ExponentSign;
                    break;
                }
                [[fallthrough]];
            case State::ExponentSign:
            case State::Exponent:
                if (digit) {
                    if (!(s.exponent.empty() && c == '0')) s.exponent += c;
                    state = State::Exponent;
                } else if (blank) {
                    state = State::Trail;
                } else {
                    return {};
                }
                break;
            case State::Trail:
                if (!blank) return {};
                break;
        }
        ++i;
    }
    if (state == State::Lead || state == State::Sign) return {};
    if (s.exponent.size() > 4 || (s.exponent.size() == 4 && s.exponent > "4999")) return {};
    s.matches = true;
    return s;
}

// The same number as a plain literal for the reference: the digits with the
// exponent worked into them (zeros appended, or the point moved), so that no
// exponent, and with it no rule of the reference's own, is left.
std::string Literal(const Shape& s) {
    std::string digits = s.integer + s.fraction;
    long shift = s.exponent.empty() ? 0 : std::stol(s.exponent);
    if (s.negativeExponent) shift = -shift;
    shift -= static_cast<long>(s.fraction.size());  // value = digits × 10^shift
    std::string l = s.negative ? "-" : "";
    if (digits.empty()) return l + "0";
    if (shift >= 0) return l + digits + std::string(static_cast<size_t>(shift), '0');
    const auto places = static_cast<size_t>(-shift);
    if (places < digits.size()) {
        const size_t whole = digits.size() - places;
        return l + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return l + "0." + std::string(places - digits.size(), '0') + digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Fail;
    if (size == 0) return 0;
    const std::string_view sep = fuzz::SeparatorFor(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    SetDecimalSeparator(std::string(sep));

    const Shape shape = Recognise(text, sep);
    const ref::Parsed byReference = ref::TextToNumber(text, sep);
    ref::Parsed expected{false, Extended()};
    if (shape.matches) expected = ref::TextToNumber(Literal(shape), ".");
    if (byReference.accepted != expected.accepted)
        Fail("the MPFR reference's recogniser and this one disagree", fuzz::Shown(text));

    bool accepted = false;
    Extended value;
    try {
        value = TextToNumber(text);
        accepted = true;
    } catch (const EConvertError& e) {
        if (e.Message() != fuzz::ConvertMessage(text))
            Fail("refused with the wrong message", fuzz::Shown(e.Message()));
    } catch (const std::exception& e) {
        Fail("TextToNumber raised something else than EConvertError", e.what());
    } catch (...) {
        Fail("TextToNumber raised something that is not an exception object");
    }

    if (accepted != expected.accepted)
        Fail(accepted ? "accepted a text that is not a number or out of range"
                      : "refused a number text with a finite value",
             fuzz::Shown(text) + " separator " + fuzz::Shown(sep));
    if (accepted && !fuzz::SameBits(value, expected.value))
        Fail("value differs from the correctly rounded one",
             fuzz::Shown(text) + ": got " + fuzz::Fields(value) + ", expected " +
                 fuzz::Fields(expected.value));
    return 0;
}
