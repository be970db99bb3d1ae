#include "numbertext.h"

#include <algorithm>
#include <charconv>

#include "decimal_digits.h"

namespace {

std::string& Separator() {
    static std::string separator = ".";
    return separator;
}

[[noreturn]] void Refuse(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += texts::NotANumberBefore;
    message += text;
    message += texts::NotANumberAfter;
    throw EConvertError(std::move(message));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::string& DecimalSeparator() { return Separator(); }

void SetDecimalSeparator(std::string separator) {
    Separator() = separator.empty() ? std::string(".") : std::move(separator);
}

std::string NumberToText(Extended value) {
    using namespace xf::detail;
    const unsigned field = ExponentField(value);
    // Never given one by the program; written so that nothing is lost.
    if (field == kSpecialField) return (value.Significand() << 1) != 0 ? "NAN" : value.SignBit() ? "-INF" : "INF";
    // Zero of either sign and every subnormal are written "0"; the unusual
    // encodings count by their value.
    if (value.Significand() == 0) return "0";
    const auto [e, m] = Normalize(static_cast<int>(field), value.Significand());
    if (e < 1) return "0";

    // The magnitude to 18 significant digits, correctly rounded: d.ddd…e±x.
    decimal::Digits18 d18;
    decimal::Digits18Of(Pack(false, static_cast<unsigned>(e), m), d18);
    return decimal::GeneralText(d18, value.SignBit(), Separator());
}

namespace decimal {

std::string GeneralText(Digits18 d18, bool negative, std::string_view sep) {
    char* const digits = d18.digit;
    // Keep 15 digits; the 16th alone decides, halves away from zero.
    int n = 15;
    int E = d18.exponent + 1;  // value = 0.d1d2… × 10^E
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

    // Written into a local buffer and copied once: most texts then fit the
    // string's own storage and cost no allocation at all. The longest text is
    // "-0." and 3 zeros and 15 digits, or "-d." and 14 digits and "E-4951".
    char small[64];
    std::string large;
    char* out = small;
    if (sep.size() + 24 > sizeof small) {
        large.resize(sep.size() + 24);
        out = large.data();
    }
    char* q = out;
    const auto put = [&q](const char* from, size_t count) { q = std::copy(from, from + count, q); };
    if (negative) *q++ = '-';
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            *q++ = '0';
            put(sep.data(), sep.size());
            q = std::fill_n(q, -E, '0');
            put(digits, static_cast<size_t>(n));
        } else if (n <= E) {
            put(digits, static_cast<size_t>(n));
            q = std::fill_n(q, E - n, '0');
        } else {
            put(digits, static_cast<size_t>(E));
            put(sep.data(), sep.size());
            put(digits + E, static_cast<size_t>(n - E));
        }
    } else {
        *q++ = digits[0];
        if (n > 1) {
            put(sep.data(), sep.size());
            put(digits + 1, static_cast<size_t>(n - 1));
        }
        *q++ = 'E';
        q = std::to_chars(q, q + 8, E - 1).ptr;
    }
    return std::string(out, q);
}

bool ParseNumberText(std::string_view text, std::string_view sep, DecimalNumber& out) {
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
    if (intBegin == intEnd && !hasSeparator) return false;
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
        // One digit at a time; once the exponent reaches 500 no further digit
        // is taken, so a longer exponent leaves a digit over and is refused.
        while (p != end && IsDigit(*p) && exponent < 500) exponent = exponent * 10 + (*p++ - '0');
        if (exponentNegative) exponent = -exponent;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end) return false;
    out = {std::string_view(intBegin, static_cast<size_t>(intEnd - intBegin)),
           std::string_view(fracBegin, static_cast<size_t>(fracEnd - fracBegin)), exponent, negative};
    return true;
}

}  // namespace decimal

Extended TextToNumber(std::string_view text) {
    decimal::DecimalNumber number;
    Extended value;
    if (!decimal::ParseNumberText(text, Separator(), number) || !decimal::ToExtended(number, value)) Refuse(text);
    return value;
}
