#include <algorithm>
#include <compare>
#include <cstdint>
#include <vector>

#include "decimal_digits.h"
#include "powers_of_five.h"

namespace decimal {

namespace {

using u128 = unsigned __int128;
using xf::detail::CountLeadingZeros128;
using xf::detail::kIntegerBit;
using xf::detail::MulWide;
using xf::detail::RoundsUp;

constexpr std::uint64_t Ten17 = 100000000000000000;
constexpr std::uint64_t Ten18 = 1000000000000000000;

// 5^k for 0 ≤ k ≤ PowerOfFiveStep, which fits 64 bits.
std::uint64_t PowerOfFive64(int k) { return static_cast<std::uint64_t>(ExactPowersOfFive[k]); }

// ⌊e × log10 2⌋ for every binary exponent of the format and beyond (|e| up
// to 16 500): 646456993 / 2^31 lies below log10 2 by less than 2^-33.
int FloorLog10Pow2(int e) { return static_cast<int>((static_cast<std::int64_t>(e) * 646456993) >> 31); }

std::uint64_t High64(u128 x) { return static_cast<std::uint64_t>(x >> 64); }
std::uint64_t Low64(u128 x) { return static_cast<std::uint64_t>(x); }

// ---------------------------------------------------------------------------
// Big integers, for the exact comparisons that settle what the quick paths
// cannot. Little-endian 64-bit words; simple and slow, and rarely needed.

class BigUint {
public:
    explicit BigUint(u128 v = 0) {
        if (v != 0) words_.push_back(Low64(v));
        if (High64(v) != 0) words_.push_back(High64(v));
    }

    // this = this × f + add
    void MulAdd(std::uint64_t f, std::uint64_t add) {
        u128 carry = add;
        for (std::uint64_t& w : words_) {
            const u128 t = MulWide(w, f) + carry;
            w = Low64(t);
            carry = t >> 64;
        }
        if (carry != 0) words_.push_back(Low64(carry));
    }

    void MulPow5(std::int64_t k) {
        for (; k >= PowerOfFiveStep; k -= PowerOfFiveStep) MulAdd(PowerOfFive64(PowerOfFiveStep), 0);
        if (k > 0) MulAdd(PowerOfFive64(static_cast<int>(k)), 0);
    }

    void ShiftLeft(std::int64_t bits) {
        if (words_.empty() || bits == 0) return;
        const auto whole = static_cast<size_t>(bits / 64);
        const int part = static_cast<int>(bits % 64);
        if (part != 0) {
            std::uint64_t carry = 0;
            for (std::uint64_t& w : words_) {
                const std::uint64_t next = w >> (64 - part);
                w = (w << part) | carry;
                carry = next;
            }
            if (carry != 0) words_.push_back(carry);
        }
        words_.insert(words_.begin(), whole, 0);
    }

    friend int Compare(const BigUint& a, const BigUint& b) {
        if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
        for (size_t i = a.words_.size(); i-- > 0;)
            if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
        return 0;
    }

private:
    std::vector<std::uint64_t> words_;  // no leading zero words
};

// The sign of B × 10^d − M × 2^b, exactly.
int CompareDecimalWithBinary(BigUint B, std::int64_t d, u128 M, std::int64_t b) {
    BigUint R(M);
    std::int64_t shiftB = 0;
    std::int64_t shiftR = b;
    if (d >= 0) {
        B.MulPow5(d);  // B × 5^d × 2^d
        shiftB = d;
    } else {
        R.MulPow5(-d);  // against M × 5^-d × 2^(b − d)
        shiftR = b - d;
    }
    const std::int64_t common = std::min(shiftB, shiftR);
    B.ShiftLeft(shiftB - common);
    R.ShiftLeft(shiftR - common);
    return Compare(B, R);
}

// ---------------------------------------------------------------------------
// 128-bit powers of five.

struct U256 {
    u128 high, low;
};

U256 Mul128(u128 a, u128 b) {
    const u128 ll = MulWide(Low64(a), Low64(b));
    const u128 lh = MulWide(Low64(a), High64(b));
    const u128 hl = MulWide(High64(a), Low64(b));
    const u128 hh = MulWide(High64(a), High64(b));
    const u128 middle = (ll >> 64) + Low64(lh) + Low64(hl);
    return {hh + (lh >> 64) + (hl >> 64) + (middle >> 64), (middle << 64) | Low64(ll)};
}

// 5^p ≈ P × 2^t with 2^127 ≤ P < 2^128 and P ≤ 5^p / 2^t < P + 3, for p
// within the table (−5022 … 4994).
struct Power {
    u128 P;
    int t;
};

Power PowerOfFiveApprox(int p) {
    const int q = (p >= 0 ? p : p - (PowerOfFiveStep - 1)) / PowerOfFiveStep;  // ⌊p / 27⌋
    const int r = p - q * PowerOfFiveStep;
    const PowerOfFive& entry = PowersOfFive[q - PowerOfFiveMinQ];
    const u128 P = (static_cast<u128>(entry.high) << 64) | entry.low;
    if (r == 0) return {P, entry.exponent};
    // The table's value times the exact 5^r, cut back to its top 128 bits.
    const U192 x = Mul64x128(PowerOfFive64(r), P);
    const int z = std::countl_zero(x.w[2]);  // top word not zero: 5^r ≥ 5
    u128 top = x.High128();
    if (z != 0) top = (top << z) | (x.w[0] >> (64 - z));
    return {top, entry.exponent + 64 - z};
}

// ---------------------------------------------------------------------------
// Writing: 18 digits.

void PutDigits(std::uint64_t n, int exponent, Digits18& out) {
    // Two halves of nine digits, each in 32-bit arithmetic.
    auto high = static_cast<std::uint32_t>(n / 1000000000);
    auto low = static_cast<std::uint32_t>(n % 1000000000);
    for (int i = 17; i >= 9; --i, low /= 10) out.digit[i] = static_cast<char>('0' + low % 10);
    for (int i = 8; i >= 0; --i, high /= 10) out.digit[i] = static_cast<char>('0' + high % 10);
    out.exponent = exponent;
}

struct Scaled {
    std::uint64_t floor;  // ⌊m × 2^e × 10^s⌋
    // How the part the truncation dropped compares with half a unit of floor.
    std::strong_ordering rest = std::strong_ordering::equal;
};

// m × 2^e × 10^s split into its integer part and how the fraction compares
// with one half, both exact. False when the arithmetic would not fit its fixed
// width or the integer part not 64 bits; the caller then falls back.
bool Scale(std::uint64_t m, int e, int s, Scaled& out) {
    if (s >= 0) {
        // m × 5^s × 2^(e+s): the whole product in 192 bits, then a shift right
        // by −(e+s) bits, whose dropped bits decide the rounding.
        if (s > ExactPowerOfFiveMax) return false;
        const int shift = -(e + s);
        if (shift < 1 || shift > 191) return false;
        const U192 product = Mul64x128(m, ExactPowersOfFive[s]);
        if (product.AnyFrom(shift + 64)) return false;
        out.floor = product.Bits64(shift);
        if (!product.Bit(shift - 1))
            out.rest = std::strong_ordering::less;
        else
            out.rest = product.AnyBelow(shift - 1) ? std::strong_ordering::greater : std::strong_ordering::equal;
        return true;
    }
    // m × 2^c ÷ 5^t with c = e − t: one 128-bit division whose remainder
    // decides the rounding.
    const int t = -s;
    if (t > ExactPowerOfFiveMax) return false;
    const int c = e - t;
    u128 numerator = m;
    u128 denominator = ExactPowersOfFive[t];
    if (c >= 0) {
        if (c > 63) return false;
        numerator <<= c;
    } else {
        if (c < -63 || (denominator >> (127 + c)) != 0) return false;
        denominator <<= -c;
    }
    const u128 quotient = numerator / denominator;
    const u128 remainder = numerator % denominator;
    if ((quotient >> 64) != 0) return false;
    out.floor = static_cast<std::uint64_t>(quotient);
    // The fraction remainder / denominator against one half.
    out.rest = remainder <=> denominator - remainder;
    return true;
}

// The significand and the exponent of the top bit of a positive normal value.
struct Normal {
    std::uint64_t m;
    int e2;  // 2^e2 ≤ value < 2^(e2+1)
};

Normal TakeNormal(Extended magnitude) {
    return {magnitude.Significand(), static_cast<int>(xf::detail::ExponentField(magnitude)) - xf::detail::kBias};
}

// ---------------------------------------------------------------------------
// Reading.

// The digits of the integer part and of the fraction as one sequence.
struct DigitSequence {
    std::string_view a, b;
    size_t size() const { return a.size() + b.size(); }
    int operator[](size_t i) const { return (i < a.size() ? a[i] : b[i - a.size()]) - '0'; }
};

constexpr std::int64_t kMinLead = -4952;  // 10^-4951 lies below half the smallest subnormal
constexpr std::int64_t kMaxLead = 4932;   // 10^4933 lies above the largest finite value
// More significant digits than any midpoint between two neighbouring extended
// values has (at most 11 516): digits after these only count as "not zero".
constexpr size_t kMaxExactDigits = 12000;

// The smallest extended magnitude and the next one: c is (field, m) with
// value m × 2^(max(field, 1) − kLsb).
struct Candidate {
    int field;
    std::uint64_t m;
};

// The midpoint between c and the next magnitude up, as M × 2^b.
void UpperMidpoint(const Candidate& c, u128& M, std::int64_t& b) {
    M = 2 * static_cast<u128>(c.m) + 1;
    b = std::max(c.field, 1) - xf::detail::kLsb - 1;
}

Candidate Next(Candidate c) {
    if (c.m == ~std::uint64_t{0}) return {c.field + 1, kIntegerBit};
    ++c.m;
    if (c.field == 0 && c.m == kIntegerBit) c.field = 1;  // the smallest normal
    return c;
}

Candidate Previous(Candidate c) {
    if (c.field == 1 && c.m == kIntegerBit) return {0, kIntegerBit - 1};
    if (c.field > 1 && c.m == kIntegerBit) return {c.field - 1, ~std::uint64_t{0}};
    --c.m;
    return c;
}

// The digits from `first` on as a big integer B with value B × 10^d: at most
// kMaxExactDigits of them, and a digit 1 after those when any left out is not
// zero.
BigUint ExactDigits(const DigitSequence& digits, size_t first, std::int64_t lead, std::int64_t& d) {
    BigUint B;
    const size_t end = std::min(digits.size(), first + kMaxExactDigits);
    size_t i = first;
    while (i < end) {
        std::uint64_t chunk = 0;
        std::uint64_t scale = 1;
        for (int k = 0; k < 19 && i < end; ++k, ++i) {
            chunk = chunk * 10 + static_cast<std::uint64_t>(digits[i]);
            scale *= 10;
        }
        B.MulAdd(scale, chunk);
    }
    std::int64_t count = static_cast<std::int64_t>(end - first);
    for (size_t j = end; j < digits.size(); ++j)
        if (digits[j] != 0) {
            B.MulAdd(10, 1);
            ++count;
            break;
        }
    d = lead - count + 1;
    return B;
}

// The correctly rounded magnitude of B × 10^d, from a candidate near it: moves
// up while the value lies above the upper midpoint (or on it, from an odd
// significand), and, when the candidate may lie above the answer, down while
// it lies below the lower one. False on overflow.
bool Settle(const BigUint& B, std::int64_t d, Candidate c, bool mayBeAbove, Candidate& out) {
    for (;;) {
        u128 M;
        std::int64_t b;
        UpperMidpoint(c, M, b);
        // The value against a midpoint is what is cut off against one half.
        if (RoundsUp(c.m, CompareDecimalWithBinary(B, d, M, b) <=> 0)) {
            c = Next(c);
            if (c.field > xf::detail::kMaxExponent) return false;
            mayBeAbove = false;
            continue;
        }
        if (mayBeAbove && !(c.field == 0 && c.m == 0)) {
            const Candidate below = Previous(c);
            UpperMidpoint(below, M, b);
            if (!RoundsUp(below.m, CompareDecimalWithBinary(B, d, M, b) <=> 0)) {
                c = below;
                continue;
            }
        }
        out = c;
        return true;
    }
}

// The first significant digits of a number: up to 38 of them in D, so that
// its value is (D + θ) × 10^p with θ in [0, 1), θ not zero exactly when a
// digit after them is not zero (sticky).
struct Leading {
    u128 D;
    bool sticky;
    int p;
};

Leading LeadingDigits(const DigitSequence& digits, size_t first, std::int64_t lead) {
    const size_t count = digits.size();
    // Nineteen digits in 64-bit arithmetic, the rest in 128-bit.
    std::uint64_t head = 0;
    size_t i = first;
    for (const size_t headEnd = std::min(count, first + 19); i < headEnd; ++i)
        head = head * 10 + static_cast<std::uint64_t>(digits[i]);
    u128 D = head;
    for (const size_t end = std::min(count, first + 38); i < end; ++i) D = D * 10 + static_cast<unsigned>(digits[i]);
    const std::int64_t taken = static_cast<std::int64_t>(i - first);
    bool sticky = false;
    for (; i < count && !sticky; ++i) sticky = digits[i] != 0;
    return {D, sticky, static_cast<int>(lead - taken + 1)};
}

// W: the top 128 bits of D × 5^p (D shifted to the top), so that the value is
// about W × 2^X, W low by less than `err` units: 3 units from the power of
// five (each unit weighs less than 2 units of W), 1 from the cut, and with θ
// up to 2^(dz+1) units more, where D ≥ 10^37 makes dz ≤ 5. `field` is the
// exponent field that W's top bit gives, as the exponent of RoundPack.
struct Approximation {
    u128 W;
    u128 err;
    std::int64_t field;
};

Approximation Approximate(const Leading& leading) {
    const int dz = CountLeadingZeros128(leading.D);
    const Power power = PowerOfFiveApprox(leading.p);
    U256 product = Mul128(leading.D << dz, power.P);
    std::int64_t X = 128 + power.t + leading.p - dz;
    if ((product.high >> 127) == 0) {
        product.high = (product.high << 1) | (product.low >> 127);
        --X;
    }
    return {product.high, u128{leading.sticky ? 72u : 8u}, X + 64 + xf::detail::kLsb};
}

// The magnitude that W rounds down to, whether W lies above the midpoint to
// the next one, and whether W lies so near that midpoint (half a unit of the
// result) that its error might cross it.
struct Estimate {
    Candidate candidate;
    bool up;
    bool nearHalf;
};

Estimate EstimateOf(const Approximation& a) {
    // The bits below the result's last one: 64 for a normal result, more for
    // a subnormal one.
    const std::int64_t dropped = a.field >= 1 ? 64 : 64 + (1 - a.field);
    if (dropped > 128)  // below a quarter of the smallest subnormal; only W's top end can reach half of it
        return {{0, 0}, false, dropped == 129 && a.W > ~u128{0} - a.err};
    const std::uint64_t kept = dropped == 128 ? 0 : static_cast<std::uint64_t>(a.W >> dropped);
    const u128 R = dropped == 128 ? a.W : a.W & ((u128{1} << dropped) - 1);
    const u128 half = u128{1} << (dropped - 1);
    return {{a.field >= 1 ? static_cast<int>(a.field) : 0, kept}, R > half, R <= half && half - R < a.err};
}

}  // namespace

// ---------------------------------------------------------------------------

bool FastDigits18(Extended magnitude, Digits18& out) {
    // Negative values, zeros, subnormals and the unusual encodings are not ours.
    if (magnitude.SignBit() || !xf::detail::IsNormal(magnitude)) return false;
    const auto [m, e2] = TakeNormal(magnitude);
    // Within these limits every product and quotient in Scale fits its width.
    if (e2 < -126 || e2 > 150) return false;
    const int e = e2 - 63;  // magnitude = m × 2^e

    // 10^k ≤ magnitude < 10^(k+1) holds for k = ⌊e2 × log10 2⌋ or for one
    // more.
    int k = FloorLog10Pow2(e2);
    Scaled scaled;
    if (!Scale(m, e, 17 - k, scaled)) return false;
    if (scaled.floor >= Ten18) {
        ++k;
        if (!Scale(m, e, 17 - k, scaled)) return false;
    }
    if (scaled.floor < Ten17 || scaled.floor >= Ten18) return false;  // cannot happen; never guess

    std::uint64_t n = scaled.floor + RoundsUp(scaled.floor, scaled.rest);
    if (n == Ten18) {  // 9.99…95 and up carried into the next power of ten
        n = Ten17;
        ++k;
    }
    PutDigits(n, k, out);
    return true;
}

void TableDigits18(Extended magnitude, Digits18& out, Path path) {
    const auto [m, e2] = TakeNormal(magnitude);
    // A first guess of ⌊log10 magnitude⌋, corrected below when one off.
    int k = FloorLog10Pow2(e2);
    for (;;) {
        // X = magnitude × 10^(17−k) ≈ m × P × 2^(e2 − 63 + t + s); W is the top
        // 128 bits of the 192-bit m × P, low by less than 8 units (P is low
        // by less than 3 units, times m below 2^64, plus the cut).
        const int s = 17 - k;
        const Power p = PowerOfFiveApprox(s);
        const u128 W = Mul64x128(m, p.P).High128();
        const int fractionBits = -(e2 - 63 + p.t + s + 64);  // about 64 … 76
        const std::uint64_t n = static_cast<std::uint64_t>(W >> fractionBits);
        const u128 F = W & ((u128{1} << fractionBits) - 1);
        const u128 half = u128{1} << (fractionBits - 1);
        const std::uint64_t rounded = n + (F >= half);
        if (rounded < Ten17) {
            --k;
            continue;
        }
        if (rounded > Ten18) {
            ++k;
            continue;
        }
        std::uint64_t N = rounded;
        const bool nearHalf = F <= half && half - F < 8;
        if (nearHalf || path == Path::Exact) {
            // Exactly: (n + ½) × 10^(k−17) against the magnitude, both doubled.
            const int c = CompareDecimalWithBinary(BigUint(2 * static_cast<u128>(n) + 1), k - 17, m, e2 - 62);
            N = n + RoundsUp(n, 0 <=> c);  // c is one half against the fraction
        }
        if (N == Ten18) {
            N = Ten17;
            ++k;
        }
        PutDigits(N, k, out);
        return;
    }
}

void Digits18Of(Extended magnitude, Digits18& out) {
    if (!FastDigits18(magnitude, out)) TableDigits18(magnitude, out);
}

bool ToExtended(const DecimalNumber& number, Extended& out, Path path) {
    const DigitSequence digits{number.integer, number.fraction};
    const size_t count = digits.size();
    size_t first = 0;
    while (first < count && digits[first] == 0) ++first;
    const Extended zero = number.negative ? -Extended() : Extended();
    if (first == count) {
        out = zero;
        return true;
    }
    // The decimal exponent of the first significant digit.
    const std::int64_t lead = number.exponent + static_cast<std::int64_t>(number.integer.size()) - 1 - static_cast<std::int64_t>(first);
    if (lead < kMinLead) {
        out = zero;
        return true;
    }
    if (lead > kMaxLead) return false;

    const Approximation approximation = Approximate(LeadingDigits(digits, first, lead));
    const Estimate estimate = EstimateOf(approximation);
    if (estimate.nearHalf || path == Path::Exact) {
        std::int64_t d;
        const BigUint B = ExactDigits(digits, first, lead, d);
        Candidate result;
        // Away from a midpoint (Exact on any input) the candidate may be one
        // below the answer or, with W's error, one above; Settle moves both ways.
        if (!Settle(B, d, estimate.candidate, !estimate.nearHalf, result)) return false;
        out = xf::detail::Pack(number.negative, static_cast<unsigned>(result.field), result.m);
        return true;
    }
    // W lies clear of the midpoint, so it rounds as the exact value does: the
    // candidate, or the next magnitude up. (RoundPack would round W again from
    // its bits; reading took a twenty-fifth longer that way.)
    using xf::detail::kMaxExponent;
    using xf::detail::Pack;
    const std::int64_t field = approximation.field;
    if (field > kMaxExponent) return false;
    const std::uint64_t kept = estimate.candidate.m;
    const std::uint64_t rounded = kept + estimate.up;
    if (field < 1) {  // subnormal: a carry into bit 63 is the smallest normal
        out = Pack(number.negative, static_cast<unsigned>(rounded >> 63), rounded);
    } else if (rounded < kept) {  // carried into the next power of two
        if (field == kMaxExponent) return false;
        out = Pack(number.negative, static_cast<unsigned>(field + 1), kIntegerBit);
    } else {
        out = Pack(number.negative, static_cast<unsigned>(field), rounded);
    }
    return true;
}

}  // namespace decimal
