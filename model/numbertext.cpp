#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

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

}  // namespace

const std::string& DecimalSeparator() { return Separator(); }

void SetDecimalSeparator(std::string separator) {
    Separator() = separator.empty() ? std::string(".") : std::move(separator);
}

std::string NumberToText(Extended value) {
    // Zero of either sign and every subnormal are written "0".
    if (!(__builtin_fabsl(value) >= std::numeric_limits<Extended>::min())) return "0";

    // The magnitude to 18 significant digits, correctly rounded: d.ddd…e±x.
    std::array<char, 48> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), __builtin_fabsl(value),
                                   std::chars_format::scientific, 17);
    char digits[18];
    digits[0] = buf[0];
    for (int k = 1; k < 18; ++k) digits[k] = buf[k + 1];  // skip the '.'
    int exp10 = 0;                                        // value = d.ddd × 10^exp10
    std::from_chars(buf.data() + 20 + (buf[20] == '+'), res.ptr, exp10);

    // Keep 15 digits; the 16th alone decides, halves away from zero.
    int n = 15;
    int E = exp10 + 1;  // value = 0.d1d2… × 10^E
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

    std::string out;
    out.reserve(32);
    if (value < 0) out += '-';
    const std::string& sep = Separator();
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            out += '0';
            out += sep;
            out.append(static_cast<size_t>(-E), '0');
            out.append(digits, static_cast<size_t>(n));
        } else if (n <= E) {
            out.append(digits, static_cast<size_t>(n));
            out.append(static_cast<size_t>(E - n), '0');
        } else {
            out.append(digits, static_cast<size_t>(E));
            out += sep;
            out.append(digits + E, static_cast<size_t>(n - E));
        }
    } else {
        out += digits[0];
        if (n > 1) {
            out += sep;
            out.append(digits + 1, static_cast<size_t>(n - 1));
        }
        out += 'E';
        char exp[8];
        const auto r = std::to_chars(exp, exp + sizeof exp, E - 1);
        out.append(exp, r.ptr);
    }
    return out;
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
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        // One digit at a time; once the exponent reaches 500 no further digit
        // is taken, so a longer exponent leaves a digit over and is refused.
        int exponent = 0;
        while (p != end && IsDigit(*p) && exponent < 500) exponent = exponent * 10 + (*p++ - '0');
        expEnd = p;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end) Refuse(text);

    if (intBegin == intEnd && fracBegin == fracEnd) return negative ? -0.0L : 0.0L;  // "." alone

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
