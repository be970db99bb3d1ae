#include "mpfr_reference.h"

#include <mpfr.h>

#include <cstdint>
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

void Load(Num& n, long double x) {
    if (mpfr_set_ld(n.v, x, MPFR_RNDN) != 0) Broken("extended value not held exactly");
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
    return {mpfr_get_ld(r.v, MPFR_RNDN), fault};
}

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Result RunBinary(Binary op, long double a, long double b) {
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

Result Add(long double a, long double b) { return RunBinary(mpfr_add, a, b); }
Result Sub(long double a, long double b) { return RunBinary(mpfr_sub, a, b); }
Result Mul(long double a, long double b) { return RunBinary(mpfr_mul, a, b); }
Result Div(long double a, long double b) { return RunBinary(mpfr_div, a, b); }

Result Sqrt(long double a) {
    ExtendedRange range;
    Num x, r;
    Load(x, a);
    mpfr_clear_flags();
    return Finish(r, mpfr_sqrt(r.v, x.v, MPFR_RNDN));
}

std::string NumberToText(long double value, std::string_view separator) {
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
    constexpr Parsed refused{false, 0.0L};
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

Force CalcForce(long double k0, long double qi, long double qj, long double dx, long double dy) {
    Force f{0.0L, 0.0L, Fault::None};
    // Stores one operation's result, or records its error and reports false.
    auto take = [&f](Result r, long double& out) {
        if (r.fault != Fault::None) {
            f.fault = r.fault;
            return false;
        }
        out = r.value;
        return true;
    };
    long double kq, P, t1, t2;
    if (!take(Mul(k0, qi), kq) || !take(Mul(kq, qj), P)) return f;
    if (dx == 0) {
        f.Fx = 0.0L;
        if (!take(Div(P, dy), t1) || !take(Div(t1, dy), f.Fy)) return f;
    } else if (dy == 0) {
        f.Fy = 0.0L;
        if (!take(Div(P, dx), t1) || !take(Div(t1, dx), f.Fx)) return f;
    } else {
        long double xx, yy, S, r;
        if (!take(Mul(dx, dx), xx) || !take(Mul(dy, dy), yy) || !take(Add(xx, yy), S) ||
            !take(Sqrt(S), r))
            return f;
        if (!take(Div(P, dy), t1) || !take(Div(t1, r), t2) || !take(Div(t2, S), f.Fx)) return f;
        if (!take(Div(P, dx), t1) || !take(Div(t1, r), t2) || !take(Div(t2, S), f.Fy)) return f;
    }
    return f;
}

std::string ExactMidpointAbove(long double value) {
    // Plain MPFR range here: the midpoint of the largest value lies beyond
    // the extended range, and it needs 65 bits.
    Num x(128);
    if (mpfr_set_ld(x.v, value, MPFR_RNDN) != 0 || mpfr_signbit(x.v)) Broken("bad midpoint base");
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

std::string DecimalDigits(long double value, int digits) {
    Num x;
    Load(x, value);
    mpfr_abs(x.v, x.v, MPFR_RNDN);
    mpfr_exp_t exp10 = 0;
    char* s = mpfr_get_str(nullptr, &exp10, 10, static_cast<size_t>(digits), x.v, MPFR_RNDN);
    const std::string d(s);
    mpfr_free_str(s);
    return Scientific(d, exp10);
}

}  // namespace ref
