#include "mpfr_reference.h"

// The intmax_t functions of MPFR (mpfr_set_uj_2exp, mpfr_get_uj) are declared
// only after <stdint.h>.
#include <cstdint>
#include <stdint.h>
#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ref {
namespace {

// The extended format in MPFR's terms (value = 0.1b…b × 2^e, 64 bits):
// the largest finite value 0x1.fff…fp16383 has e = 16384, the smallest
// subnormal 2^-16445 has e = -16444, and below the smallest normal 2^-16382
// (e = -16381) mpfr_subnormalize takes bits away as the x87 unit does.
constexpr mpfr_prec_t kPrecision = 64;
constexpr mpfr_exp_t kEmin = -16444;
constexpr mpfr_exp_t kEmax = 16384;
constexpr mpfr_exp_t kSmallestNormalExp = -16381;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "mpfr reference: %s\n", what);
    std::abort();
}

// While it lives, MPFR works in the extended exponent range with clear flags.
class ExtendedRange {
public:
    ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        if (mpfr_set_emin(kEmin) != 0 || mpfr_set_emax(kEmax) != 0) Broken("cannot set range");
        mpfr_clear_flags();
    }
    ~ExtendedRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    ExtendedRange(const ExtendedRange&) = delete;
    ExtendedRange& operator=(const ExtendedRange&) = delete;

private:
    mpfr_exp_t emin_, emax_;
};

class Num {
public:
    explicit Num(mpfr_prec_t precision = kPrecision) { mpfr_init2(v, precision); }
    ~Num() { mpfr_clear(v); }
    Num(const Num&) = delete;
    Num& operator=(const Num&) = delete;
    mpfr_t v;
};

// value = significand × 2^(max(field, 1) − 16446) for zero, subnormal,
// normal and pseudo-denormal encodings.
void Load(Num& n, Extended x) {
    const unsigned field = x.SignExponent() & 0x7FFFu;
    const std::uint64_t m = x.Significand();
    if (field == 0x7FFF || (field != 0 && (m >> 63) == 0)) Broken("not a number of the format");
    const long e = static_cast<long>(field == 0 ? 1 : field) - 16446;
    if (mpfr_set_uj_2exp(n.v, m, e, MPFR_RNDN) != 0) Broken("extended value not held exactly");
    if (x.SignBit()) mpfr_neg(n.v, n.v, MPFR_RNDN);
}

// An MPFR number that the extended format holds exactly (after rounding and
// mpfr_subnormalize) as its fields.
Extended Store(const Num& n) {
    const bool negative = mpfr_signbit(n.v) != 0;
    const std::uint16_t sign = negative ? 0x8000 : 0;
    if (mpfr_zero_p(n.v)) return Extended::FromBits(sign, 0);
    if (!mpfr_number_p(n.v)) return Extended::FromBits(static_cast<std::uint16_t>(sign | 0x7FFF), std::uint64_t{1} << 63);
    const long top = static_cast<long>(mpfr_get_exp(n.v)) - 1;  // 2^top ≤ |value|
    const long field = top + 16383 >= 1 ? top + 16383 : 0;
    // |value| / 2^(max(field, 1) − 16446) is the significand, an integer.
    Num scaled(128);
    mpfr_abs(scaled.v, n.v, MPFR_RNDN);
    mpfr_mul_2si(scaled.v, scaled.v, 16446 - (field == 0 ? 1 : field), MPFR_RNDN);
    if (!mpfr_integer_p(scaled.v)) Broken("value not in the extended format");
    const std::uint64_t m = mpfr_get_uj(scaled.v, MPFR_RNDN);
    return Extended::FromBits(static_cast<std::uint16_t>(sign | field), m);
}

// Rounds a fresh result into the subnormal range when it lies there, and
// reads back the error flags the operation raised.
Result Finish(Num& r, int ternary) {
    ternary = mpfr_check_range(r.v, ternary, MPFR_RNDN);
    mpfr_subnormalize(r.v, ternary, MPFR_RNDN);
    Fault fault = Fault::None;
    if (mpfr_nanflag_p())
        fault = Fault::InvalidOp;
    else if (mpfr_divby0_p())
        fault = Fault::ZeroDivide;
    else if (mpfr_overflow_p())
        fault = Fault::Overflow;
    return {Store(r), fault};
}

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Result RunBinary(Binary op, Extended a, Extended b) {
    ExtendedRange range;
    Num x, y, r;
    Load(x, a);
    Load(y, b);
    mpfr_clear_flags();
    return Finish(r, op(r.v, x.v, y.v, MPFR_RNDN));
}

std::string Scientific(const std::string& digits, mpfr_exp_t exp10) {
    // digits d1d2… with value 0.d1d2… × 10^exp10
    std::string out(1, digits[0]);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(static_cast<long>(exp10) - 1);
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* FaultName(Fault f) {
    switch (f) {
        case Fault::None: return "none";
        case Fault::ZeroDivide: return "zero divide";
        case Fault::InvalidOp: return "invalid operation";
        case Fault::Overflow: return "overflow";
    }
    return "?";
}

Result Add(Extended a, Extended b) { return RunBinary(mpfr_add, a, b); }
Result Sub(Extended a, Extended b) { return RunBinary(mpfr_sub, a, b); }
Result Mul(Extended a, Extended b) { return RunBinary(mpfr_mul, a, b); }
Result Div(Extended a, Extended b) { return RunBinary(mpfr_div, a, b); }

Result Sqrt(Extended a) {
    ExtendedRange range;
    Num x, r;
    Load(x, a);
    mpfr_clear_flags();
    return Finish(r, mpfr_sqrt(r.v, x.v, MPFR_RNDN));
}

std::string NumberToText(Extended value, std::string_view separator) {
    ExtendedRange range;
    Num x;
    Load(x, value);
    const bool negative = mpfr_signbit(x.v) != 0;
    mpfr_abs(x.v, x.v, MPFR_RNDN);
    if (mpfr_zero_p(x.v) || mpfr_get_exp(x.v) < kSmallestNormalExp) return "0";

    // Eighteen digits, correctly rounded: value = 0.d1…d18 × 10^exp10.
    mpfr_exp_t exp10 = 0;
    char* s = mpfr_get_str(nullptr, &exp10, 10, 18, x.v, MPFR_RNDN);
    if (s == nullptr) Broken("mpfr_get_str failed");
    const std::string d18(s);
    mpfr_free_str(s);

    // The first fifteen digits as one integer, bumped when the sixteenth is
    // 5 or more; 10^15 means the carry ran out of the first digit.
    std::uint64_t head = std::stoull(d18.substr(0, 15));
    long E = exp10;
    if (d18[15] >= '5') ++head;
    if (head == 1000000000000000ULL) {
        head = 100000000000000ULL;
        ++E;
    }
    std::string digits = std::to_string(head);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const long n = static_cast<long>(digits.size());

    std::string out = negative ? "-" : "";
    const std::string sep(separator);
    if (-3 <= E && E <= 15) {
        if (E <= 0) {
            out += "0" + sep + std::string(static_cast<size_t>(-E), '0') + digits;
        } else {
            std::string padded = digits;
            if (n < E) padded.append(static_cast<size_t>(E - n), '0');
            out += padded.substr(0, static_cast<size_t>(E));
            if (n > E) out += sep + padded.substr(static_cast<size_t>(E));
        }
    } else {
        out += digits[0];
        if (n > 1) out += sep + digits.substr(1);
        out += "E" + std::to_string(E - 1);
    }
    return out;
}

Parsed TextToNumber(std::string_view text, std::string_view separator) {
    const Parsed refused{false, Extended()};
    const size_t n = text.size();
    size_t i = 0;
    auto skipDigits = [&](size_t from) {
        while (from < n && IsDigit(text[from])) ++from;
        return from;
    };

    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t intStart = i;
    i = skipDigits(i);
    const std::string_view intDigits = text.substr(intStart, i - intStart);
    bool point = false;
    std::string_view fracDigits;
    if (!separator.empty() && text.substr(i, separator.size()) == separator) {
        point = true;
        i += separator.size();
        const size_t fracStart = i;
        i = skipDigits(i);
        fracDigits = text.substr(fracStart, i - fracStart);
    }
    if (intDigits.empty() && !point) return refused;

    long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        const size_t expStart = i;
        i = skipDigits(i);
        const std::string_view run = text.substr(expStart, i - expStart);
        // Reading stops once the exponent reaches 500, so every digit but the
        // last must leave it below 500; otherwise a digit is left over.
        long prefix = 0;
        for (size_t k = 0; k + 1 < run.size(); ++k) {
            prefix = prefix * 10 + (run[k] - '0');
            if (prefix >= 500) return refused;
        }
        exponent = run.empty() ? 0 : prefix * 10 + (run.back() - '0');
        if (expNegative) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return refused;

    std::string literal = negative ? "-" : "";
    literal += intDigits;
    literal += fracDigits;
    if (intDigits.empty() && fracDigits.empty()) literal += '0';
    literal += "e" + std::to_string(exponent - static_cast<long>(fracDigits.size()));

    ExtendedRange range;
    Num x;
    char* end = nullptr;
    const int ternary = mpfr_strtofr(x.v, literal.c_str(), &end, 10, MPFR_RNDN);
    if (end != literal.c_str() + literal.size()) Broken("mpfr_strtofr stopped early");
    const Result r = Finish(x, ternary);
    if (mpfr_inf_p(x.v)) return refused;
    return {true, r.value};
}

Extended Value(std::string_view literal) {
    const Parsed p = TextToNumber(literal);
    if (!p.accepted) {
        std::fprintf(stderr, "mpfr reference: '%.*s' is not a number text\n", static_cast<int>(literal.size()),
                     literal.data());
        std::abort();
    }
    return p.value;
}

Force CalcForce(Extended k0, Extended qi, Extended qj, Extended dx, Extended dy) {
    Force f{Extended(), Extended(), Fault::None};
    // Stores one operation's result, or records its error and reports false.
    auto take = [&f](Result r, Extended& out) {
        if (r.fault != Fault::None) {
            f.fault = r.fault;
            return false;
        }
        out = r.value;
        return true;
    };
    Extended kq, P, t1, t2;
    if (!take(Mul(k0, qi), kq) || !take(Mul(kq, qj), P)) return f;
    // A difference is zero when its magnitude is: both fields zero.
    const auto isZero = [](Extended v) { return v.Significand() == 0 && (v.SignExponent() & 0x7FFF) == 0; };
    if (isZero(dx)) {
        f.Fx = Extended();
        if (!take(Div(P, dy), t1) || !take(Div(t1, dy), f.Fy)) return f;
    } else if (isZero(dy)) {
        f.Fy = Extended();
        if (!take(Div(P, dx), t1) || !take(Div(t1, dx), f.Fx)) return f;
    } else {
        Extended xx, yy, S, r;
        if (!take(Mul(dx, dx), xx) || !take(Mul(dy, dy), yy) || !take(Add(xx, yy), S) ||
            !take(Sqrt(S), r))
            return f;
        if (!take(Div(P, dy), t1) || !take(Div(t1, r), t2) || !take(Div(t2, S), f.Fx)) return f;
        if (!take(Div(P, dx), t1) || !take(Div(t1, r), t2) || !take(Div(t2, S), f.Fy)) return f;
    }
    return f;
}

std::string ExactMidpointAbove(Extended value) {
    // Plain MPFR range here: the midpoint of the largest value lies beyond
    // the extended range, and it needs 65 bits.
    Num x(128);
    {
        Num exact;
        Load(exact, value);
        mpfr_set(x.v, exact.v, MPFR_RNDN);
    }
    if (mpfr_signbit(x.v)) Broken("bad midpoint base");
    // Half an ulp: 2^-16446 below the smallest normal, else 2^(e-65).
    const long halfUlpExp = (mpfr_zero_p(x.v) || mpfr_get_exp(x.v) < kSmallestNormalExp)
                                ? -16446
                                : static_cast<long>(mpfr_get_exp(x.v)) - 65;
    Num half(8);
    mpfr_set_ui_2exp(half.v, 1, halfUlpExp, MPFR_RNDN);
    if (mpfr_add(x.v, x.v, half.v, MPFR_RNDN) != 0) Broken("midpoint not exact");

    // M × 2^k with M below 2^66 has at most 21 + 0.7·|k| significant digits.
    const size_t bound = 30 + static_cast<size_t>(halfUlpExp < 0 ? -halfUlpExp : halfUlpExp);
    mpfr_exp_t exp10 = 0;
    char* s = mpfr_get_str(nullptr, &exp10, 10, bound, x.v, MPFR_RNDN);
    std::string digits(s);
    mpfr_free_str(s);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const std::string text = Scientific(digits, exp10);

    Num back(128);
    if (mpfr_set_str(back.v, text.c_str(), 10, MPFR_RNDN) != 0 || !mpfr_equal_p(back.v, x.v))
        Broken("midpoint text not exact");
    return text;
}

std::string DecimalDigits(Extended value, int digits) {
    Num x;
    Load(x, value);
    mpfr_abs(x.v, x.v, MPFR_RNDN);
    mpfr_exp_t exp10 = 0;
    char* s = mpfr_get_str(nullptr, &exp10, 10, static_cast<size_t>(digits), x.v, MPFR_RNDN);
    const std::string d(s);
    mpfr_free_str(s);
    return Scientific(d, exp10);
}

void PowerOfFive(int k, std::uint64_t& high, std::uint64_t& low, int& t) {
    Num x(128);
    mpfr_set_ui(x.v, 5, MPFR_RNDN);
    mpfr_pow_si(x.v, x.v, k, MPFR_RNDZ);  // positive, so rounded down
    // x = 0.1b…b × 2^e with 128 bits b: P = x × 2^(128 − e).
    const long e = static_cast<long>(mpfr_get_exp(x.v));
    t = static_cast<int>(e - 128);
    Num hi(128), lo(128);
    mpfr_mul_2si(hi.v, x.v, 64 - e, MPFR_RNDN);  // P / 2^64, exact
    mpfr_floor(hi.v, hi.v);
    high = mpfr_get_uj(hi.v, MPFR_RNDN);
    mpfr_mul_2si(lo.v, x.v, 128 - e, MPFR_RNDN);  // P
    mpfr_mul_2si(hi.v, hi.v, 64, MPFR_RNDN);
    mpfr_sub(lo.v, lo.v, hi.v, MPFR_RNDN);  // P mod 2^64, exact
    low = mpfr_get_uj(lo.v, MPFR_RNDN);
}

}  // namespace ref
