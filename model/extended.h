// The number type of every physical quantity: the 80-bit extended format
// (sign, 15-bit exponent, 64-bit significand with an explicit integer bit),
// computed here in integer arithmetic so that every processor gives the same
// bits for the same operations, and the checked operations that turn division
// by zero, invalid operations and overflow into errors.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "errors.h"

namespace xf::detail {

// The format's fields: 16 bits of sign (bit 15) and biased exponent (bits
// 0 … 14, kBias for 1.0), and a 64-bit significand whose top bit is the
// explicit integer bit.
constexpr std::uint16_t kSignMask = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
// The exponent field of infinities and NaNs (and of their pseudo-kinds).
constexpr unsigned kSpecialField = kExponentMask;
constexpr int kMaxExponent = kSpecialField - 1;  // of a finite value
constexpr int kBias = 16383;
// The weight of the significand's lowest bit at biased exponent e is 2^(e − kLsb).
constexpr int kLsb = kBias + 63;

// A significand m ≠ 0 with its top bit set, and the exponent e that keeps the
// value m × 2^(e − kLsb): the one normalisation of every conversion and
// every operand. An exponent field of 0 weighs as 1 (subnormals and
// pseudo-denormals); e falls below 1 for a subnormal.
struct Normalized {
    int e;
    std::uint64_t m;
};
constexpr Normalized Normalize(int field, std::uint64_t m) noexcept {
    const int z = std::countl_zero(m);
    return {(field == 0 ? 1 : field) - z, m << z};
}

}  // namespace xf::detail

// One value of the 80-bit extended format. Rounding is to nearest with ties to
// even, with gradual underflow; a value is never an infinity or a NaN unless it
// was built from such bits on purpose (FromBits, or a double that is one).
//
// Bit patterns the format has but the arithmetic never makes, when given them
// through FromBits: a pseudo-denormal (exponent field 0, integer bit 1) is read
// by its value, as the x87 unit reads it, with the weight of exponent field 1.
// Unnormals (exponent field 1 … 32766, integer bit 0; pseudo-zeros included),
// pseudo-infinities and pseudo-NaNs (exponent field 32767, integer bit 0),
// infinities and NaNs are refused by every operation with EInvalidOp (the x87
// unit raises its invalid-operation exception for the first three kinds), and
// compare unordered, except that infinities order above every finite value.
class Extended {
public:
    constexpr Extended() noexcept = default;  // +0

    // Widening is exact: a double, or any integer of up to 64 bits.
    constexpr Extended(double d) noexcept;
    template <std::integral I>
        requires(!std::same_as<I, bool> && sizeof(I) <= 8)
    constexpr Extended(I i) noexcept;
    // long double is this format only on x86; elsewhere it is another one.
    Extended(long double) = delete;

    // The format's fields: sign and biased exponent (bit 15 the sign, bits
    // 0 … 14 the exponent, 16383 for 1.0), and the significand with its
    // explicit integer bit in bit 63.
    static constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t significand) noexcept {
        Extended x;
        x.significand_ = significand;
        x.signExponent_ = signExponent;
        return x;
    }
    constexpr std::uint16_t SignExponent() const noexcept { return signExponent_; }
    constexpr std::uint64_t Significand() const noexcept { return significand_; }

    constexpr bool SignBit() const noexcept { return (signExponent_ & xf::detail::kSignMask) != 0; }
    // A number the arithmetic accepts: zero, subnormal, normal or pseudo-denormal.
    constexpr bool IsFinite() const noexcept;

    // Exact, never raises: only the sign changes.
    constexpr Extended operator-() const noexcept {
        return FromBits(static_cast<std::uint16_t>(signExponent_ ^ xf::detail::kSignMask), significand_);
    }

    // The nearest double (ties to even); for showing values and for tests.
    explicit constexpr operator double() const noexcept;

    // −0 equals +0.
    friend constexpr bool operator==(Extended a, Extended b) noexcept;
    friend constexpr std::partial_ordering operator<=>(Extended a, Extended b) noexcept;

private:
    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

namespace xf {

// Every operation below is one correctly rounded extended operation (round to
// nearest, ties to even). A result beyond the largest finite value raises
// EOverflow; x ÷ 0 raises EZeroDivide; 0 ÷ 0 and the root of a number below
// zero raise EInvalidOp, as any operand that is not a number does. Underflow is
// gradual and silent; an exact zero sum of two non-zero numbers is +0.
Extended Add(Extended a, Extended b);
Extended Sub(Extended a, Extended b);
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);
Extended Sqrt(Extended a);

// Truncation toward zero to a signed 64-bit integer; nothing when the result
// lies outside −2^63 … 2^63−1 or the value is not a number.
std::optional<std::int64_t> TruncToInt64(Extended a) noexcept;

[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseOverflow();

namespace detail {

using u128 = unsigned __int128;

// A double's exponent field f stands for 2^(f − kDoubleBias), and a subnormal
// double is its fraction, an integer, times 2^−kDoubleSubnormalShift. So a
// normal double's exponent field is ours less kDoubleFieldOffset, and the
// fraction of a subnormal one, taken as our significand, has exponent field
// kDoubleSubnormalField.
constexpr int kDoubleBias = 1023;
constexpr int kDoubleSubnormalShift = 1074;
constexpr int kDoubleFieldOffset = kBias - kDoubleBias;
constexpr int kDoubleSubnormalField = kLsb - kDoubleSubnormalShift;

constexpr int CountLeadingZeros128(u128 x) noexcept {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// a × b in full, and ⌊(hi·2^64 + lo) / d⌋ for hi < d with d's top bit set.
// Where the processor multiplies and divides 128 bits by 64 (x86-64, arm64)
// the compiler's 128-bit arithmetic does it best; WebAssembly has 64-bit
// operations only, and there the compiler calls general 128-bit routines, so
// the same results come from 32-bit halves instead (the …Halves functions,
// which every build has so that they are tested everywhere).
constexpr u128 MulWideHalves(std::uint64_t a, std::uint64_t b) noexcept {
    constexpr std::uint64_t kLow = 0xFFFFFFFF;
    const std::uint64_t a0 = a & kLow, a1 = a >> 32, b0 = b & kLow, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & kLow) + (p10 & kLow);
    const std::uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return (static_cast<u128>(high) << 64) | ((mid << 32) | (p00 & kLow));
}

// Two steps of long division in base 2^32 (Knuth's algorithm D; with d
// normalised, each estimated digit is at most two too large).
constexpr std::uint64_t DivWideHalves(std::uint64_t hi, std::uint64_t lo, std::uint64_t d) noexcept {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const std::uint64_t d1 = d >> 32, d0 = d & (kBase - 1);
    const std::uint64_t n1 = lo >> 32, n0 = lo & (kBase - 1);
    const auto digit = [&](std::uint64_t top, std::uint64_t next) {
        std::uint64_t q = top / d1;
        std::uint64_t r = top - q * d1;
        while (q >= kBase || q * d0 > ((r << 32) | next)) {
            --q;
            r += d1;
            if (r >= kBase) break;
        }
        return q;
    };
    const std::uint64_t q1 = digit(hi, n1);
    const std::uint64_t rest = (hi << 32) + n1 - q1 * d;  // below d
    const std::uint64_t q0 = digit(rest, n0);
    return (q1 << 32) | q0;
}

// x × r in full for a signed x; from two 64-bit products (the high one stays
// below 2^63 in size) where MulWide takes halves.
constexpr __int128 MulBy32Halves(std::int64_t x, std::uint32_t r) noexcept {
    const std::int64_t high = (x >> 32) * static_cast<std::int64_t>(r);
    const std::uint64_t low = (static_cast<std::uint64_t>(x) & 0xFFFFFFFF) * r;
    return static_cast<__int128>((static_cast<u128>(static_cast<__int128>(high)) << 32) + low);
}

#if defined(__wasm__)
constexpr u128 MulWide(std::uint64_t a, std::uint64_t b) noexcept { return MulWideHalves(a, b); }
constexpr std::uint64_t DivWide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d) noexcept {
    return DivWideHalves(hi, lo, d);
}
constexpr __int128 MulBy32(std::int64_t x, std::uint32_t r) noexcept { return MulBy32Halves(x, r); }
#else
constexpr u128 MulWide(std::uint64_t a, std::uint64_t b) noexcept { return static_cast<u128>(a) * b; }
constexpr std::uint64_t DivWide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d) noexcept {
    return static_cast<std::uint64_t>(((static_cast<u128>(hi) << 64) | lo) / d);
}
constexpr __int128 MulBy32(std::int64_t x, std::uint32_t r) noexcept { return static_cast<__int128>(x) * r; }
#endif

// Rounding to nearest, ties to even, of a value cut to whole units, `kept`:
// whether it rounds up to kept + 1, when the part cut off lies above one half
// of a unit or is exactly one half.
//
// Two booleans rather than a std::strong_ordering: from an ordering the
// compilers make slower code for the operations (WebAssembly's step took
// about a tenth longer), from these the code they had before.
constexpr bool RoundsUp(std::uint64_t kept, bool aboveHalf, bool half) noexcept {
    return aboveHalf || (half && (kept & 1) != 0);
}
// The same, with `rest` how the part cut off compares with one half.
constexpr bool RoundsUp(std::uint64_t kept, std::strong_ordering rest) noexcept {
    return RoundsUp(kept, rest > 0, rest == 0);
}

// kept rounded by the part cut off, given in the 64 bits below kept's last
// bit (bit 63 of `rest` weighs one half); bits cut off below those may stand
// as a 1 in bit 0 (a sticky bit), since only how rest compares with one half
// counts. All ones rounded up wrap to 0: the caller sees the carry out of the
// top as a result below `kept`.
constexpr std::uint64_t RoundHalfEven(std::uint64_t kept, std::uint64_t rest) noexcept {
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    return kept + RoundsUp(kept, rest > kHalf, rest == kHalf);
}

// x shifted right by n ≥ 1 bits, with a 1 in bit 0 when any bit shifted out
// was set, so that RoundHalfEven still sees them afterwards.
constexpr u128 ShiftRightSticky(u128 x, int n) noexcept {
    return n >= 128 ? u128{x != 0} : (x >> n) | u128{(x << (128 - n)) != 0};
}

constexpr unsigned ExponentField(Extended x) noexcept { return x.SignExponent() & kExponentMask; }

// The kinds of encoding, in an order that lets the questions below be one
// comparison: Zero … Normal are the ordinary encodings, Zero …
// PseudoDenormal the numbers the arithmetic accepts. Refused: NaNs,
// unnormals (pseudo-zeros included), pseudo-infinities and pseudo-NaNs.
enum class Encoding { Zero, Subnormal, Normal, PseudoDenormal, Infinity, Refused };

// A normal number: the operands of every inline path below, and the first
// question Classify asks. (Asked as Classify(x) == Encoding::Normal, the
// compilers lay out the operations' code differently, and slower.)
constexpr bool IsNormal(Extended x) noexcept {
    return ExponentField(x) - 1u < static_cast<unsigned>(kMaxExponent) && (x.Significand() >> 63) != 0;
}

constexpr Encoding Classify(Extended x) noexcept {
    if (IsNormal(x)) return Encoding::Normal;
    const unsigned field = ExponentField(x);
    const std::uint64_t m = x.Significand();
    if (field == 0) return m == 0 ? Encoding::Zero : (m & kIntegerBit) != 0 ? Encoding::PseudoDenormal : Encoding::Subnormal;
    // An unnormal (integer bit clear), or exponent field kSpecialField.
    return field == kSpecialField && m == kIntegerBit ? Encoding::Infinity : Encoding::Refused;
}

// Zero, subnormal or normal: one encoding per value, but for the sign of zero.
constexpr bool IsOrdinary(Extended x) noexcept { return Classify(x) <= Encoding::Normal; }

constexpr Extended Pack(bool negative, unsigned exponentField, std::uint64_t significand) noexcept {
    return Extended::FromBits(static_cast<std::uint16_t>((negative ? kSignMask : 0u) | exponentField), significand);
}

// Results outside the normal range: overflow, or rounding into subnormals.
Extended RoundPackOutside(bool negative, int e, std::uint64_t m, std::uint64_t extra);

// The value (m + extra / 2^64) × 2^(e − kLsb), m with its top bit set, rounded
// to nearest with ties to even. `extra` need only be exact in its top bit
// (one half), whether it is exactly one half, and whether it is zero.
inline Extended RoundPack(bool negative, int e, std::uint64_t m, std::uint64_t extra) {
    if (static_cast<unsigned>(e - 1) < static_cast<unsigned>(kMaxExponent)) [[likely]] {
        const std::uint64_t rounded = RoundHalfEven(m, extra);
        if (rounded < m) [[unlikely]] {  // carried out of the top: the next power of two
            if (e == kMaxExponent) RaiseOverflow();
            return Pack(negative, static_cast<unsigned>(e + 1), kIntegerBit);
        }
        return Pack(negative, static_cast<unsigned>(e), rounded);
    }
    return RoundPackOutside(negative, e, m, extra);
}

// The cores take normalized operands (top bit of m set) with exponents that
// may lie below 1 for normalized subnormals.

inline Extended AddCore(bool sa, int ea, std::uint64_t ma, bool sb, int eb, std::uint64_t mb) {
    if (ea < eb || (ea == eb && ma < mb)) {  // the larger magnitude first
        const bool s = sa;
        sa = sb;
        sb = s;
        const int e = ea;
        ea = eb;
        eb = e;
        const std::uint64_t m = ma;
        ma = mb;
        mb = m;
    }
    // Both significands with their top bit at bit 126; the smaller one shifted
    // right by the exponent difference, the bits it loses kept as a sticky bit.
    const int d = ea - eb;
    const u128 A = static_cast<u128>(ma) << 63;
    u128 B;
    if (d < 64)
        B = (static_cast<u128>(mb) << 63) >> d;  // exact: the low 63 bits were zeros
    else if (d < 127)
        B = (mb >> (d - 63)) | static_cast<std::uint64_t>((mb << (127 - d)) != 0);
    else
        B = 1;
    u128 S;
    if (sa == sb) {
        S = A + B;
        if ((S >> 127) != 0) {
            S = (S >> 1) | (S & 1);
            ++ea;
        }
    } else {
        S = A - B;
        if (S == 0) return Extended();  // exact cancellation gives +0
        const int z = CountLeadingZeros128(S) - 1;
        S <<= z;
        ea -= z;
    }
    return RoundPack(sa, ea, static_cast<std::uint64_t>(S >> 63), static_cast<std::uint64_t>(S) << 1);
}

inline Extended MulCore(bool negative, int ea, std::uint64_t ma, int eb, std::uint64_t mb) {
    u128 P = MulWide(ma, mb);  // 2^126 ≤ P < 2^128
    int e = ea + eb - kBias;
    if ((P >> 127) != 0)
        ++e;
    else
        P <<= 1;
    return RoundPack(negative, e, static_cast<std::uint64_t>(P >> 64), static_cast<std::uint64_t>(P));
}

inline Extended DivCore(bool negative, int ea, std::uint64_t ma, int eb, std::uint64_t mb) {
    int e = ea - eb + kBias;
    std::uint64_t q;
    std::uint64_t extra;
    if (ma >= mb) {
        // ma/mb in [1, 2): the 64 bits after its leading 1, and the remainder.
        const std::uint64_t f = DivWide(ma - mb, 0, mb);
        const std::uint64_t r = 0 - f * mb;  // (ma − mb)·2^64 − f·mb, below mb
        q = kIntegerBit | (f >> 1);
        extra = (f << 63) | static_cast<std::uint64_t>(r != 0);
    } else {
        // ma/mb in (1/2, 1): 64 quotient bits; the remainder against mb/2 decides.
        q = DivWide(ma, 0, mb);
        const std::uint64_t r = 0 - q * mb;
        const std::uint64_t rest = mb - r;
        extra = r == 0 ? 0 : r < rest ? 1 : r == rest ? kIntegerBit : kIntegerBit | 1;
        --e;
    }
    return RoundPack(negative, e, q, extra);
}

Extended AddSpecial(Extended a, Extended b);
Extended MulSpecial(Extended a, Extended b);
Extended DivSpecial(Extended a, Extended b);
Extended SqrtSpecial(Extended a);

// √x and 1/√x at x = i/1024 for i = kRootTableFirst … kRootTableLast (x from
// 1 to 4), in fixed point 2.30 and 1.31: between two neighbours, straight-line
// interpolation gives √x to about 25 bits and 1/√x to about 23 bits for any x
// in [1, 4].
constexpr unsigned kRootTableFirst = 1024;
constexpr unsigned kRootTableLast = 4096;
using RootTable = std::array<std::uint32_t, kRootTableLast - kRootTableFirst + 1>;
extern const RootTable SqrtTable;
extern const RootTable RsqrtTable;

// ⌊√N⌋ and N − ⌊√N⌋², one bit at a time: slow, and only a safety net.
[[gnu::cold]] std::uint64_t IsqrtBitwise(u128 N, u128& remainder);

// ⌊√N⌋ for 2^126 ≤ N < 2^128, and the remainder N − ⌊√N⌋².
//
// With x = N / 2^126 in [1, 4): s ≈ √x and r ≈ 1/√x from the tables, then two
// Newton steps on the 64-bit root, R += (N − R²) / 2R with the division done
// as a multiplication by r. The root is then within one unit (R is off by at
// most 2^40 from s, 2^17 after the first step), which a last exact
// correction puts right; should anything be left over, the bit-by-bit root
// answers instead, so the result never rests on the error bounds.
inline std::uint64_t IsqrtRem(u128 N, u128& remainder) {
    const auto hi = static_cast<std::uint64_t>(N >> 64);  // x in fixed point 2.62
    const unsigned i = static_cast<unsigned>(hi >> 52) - kRootTableFirst;
    const std::uint64_t f = (hi >> 20) & 0xFFFFFFFF;  // where x lies between the two, 0.32
    const std::uint32_t s = SqrtTable[i] + static_cast<std::uint32_t>(((SqrtTable[i + 1] - SqrtTable[i]) * f) >> 32);
    const std::uint32_t r = RsqrtTable[i] - static_cast<std::uint32_t>(((RsqrtTable[i] - RsqrtTable[i + 1]) * f) >> 32);
    using i128 = __int128;
    // R ≈ √x·2^63 = √N. D / 2R = D·(1/√x)·2^-64 = D·r·2^-95; the differences
    // D stay below 2^105 and 2^83, so that each shifted one fits 60 bits.
    // (Were the bounds wrong, the arithmetic below would only wrap, never
    // misbehave, and the check at the end would catch it.)
    std::uint64_t R = static_cast<std::uint64_t>(s) << 33;
    i128 D = static_cast<i128>(N - MulWide(R, R));
    R += static_cast<std::uint64_t>(MulBy32(static_cast<std::int64_t>(D >> 46), r) >> 49);
    D = static_cast<i128>(N - MulWide(R, R));
    R += static_cast<std::uint64_t>(MulBy32(static_cast<std::int64_t>(D >> 24), r) >> 71);
    u128 square = MulWide(R, R);
    if (square > N) [[unlikely]] {  // one too large
        --R;
        square -= 2 * static_cast<u128>(R) + 1;
    }
    u128 rem = N - square;
    if (rem > 2 * static_cast<u128>(R)) [[unlikely]] {  // one too small
        rem -= 2 * static_cast<u128>(R) + 1;
        ++R;
    }
    if (square > N || rem > 2 * static_cast<u128>(R)) [[unlikely]] return IsqrtBitwise(N, remainder);
    remainder = rem;
    return R;
}

inline Extended SqrtCore(int e, std::uint64_t m) {
    // value = m × 2^t; with t made even, N = m × 2^(64 or 63) lies in
    // [2^126, 2^128) and √value = √N × 2^k.
    const int t = e - kLsb;
    const int odd = t & 1;
    const std::uint64_t low = (m << 63) & (0 - static_cast<std::uint64_t>(odd));
    const u128 N = (static_cast<u128>(m >> odd) << 64) | low;  // m × 2^(64 − odd)
    const int k = (t - 64 + odd) / 2;
    u128 rem;
    const std::uint64_t root = IsqrtRem(N, rem);
    // √N lies strictly between root and root + 1 when rem > 0; it is above
    // root + 1/2 exactly when rem > root, and never equal to it.
    const std::uint64_t extra = rem == 0 ? 0 : rem > root ? kIntegerBit | 1 : 1;
    return RoundPack(false, k + kLsb, root, extra);
}


}  // namespace detail

inline Extended Add(Extended a, Extended b) {
    using namespace detail;
    if (IsNormal(a) && IsNormal(b)) [[likely]]
        return AddCore(a.SignBit(), static_cast<int>(ExponentField(a)), a.Significand(), b.SignBit(),
                       static_cast<int>(ExponentField(b)), b.Significand());
    return AddSpecial(a, b);
}

inline Extended Sub(Extended a, Extended b) { return Add(a, -b); }

inline Extended Sqrt(Extended a) {
    using namespace detail;
    if (IsNormal(a) && !a.SignBit()) [[likely]]
        return SqrtCore(static_cast<int>(ExponentField(a)), a.Significand());
    return SqrtSpecial(a);
}

inline Extended Mul(Extended a, Extended b) {
    using namespace detail;
    if (IsNormal(a) && IsNormal(b)) [[likely]]
        return MulCore(a.SignBit() != b.SignBit(), static_cast<int>(ExponentField(a)), a.Significand(),
                       static_cast<int>(ExponentField(b)), b.Significand());
    return MulSpecial(a, b);
}

inline Extended Div(Extended a, Extended b) {
    using namespace detail;
    if (IsNormal(a) && IsNormal(b)) [[likely]]
        return DivCore(a.SignBit() != b.SignBit(), static_cast<int>(ExponentField(a)), a.Significand(),
                       static_cast<int>(ExponentField(b)), b.Significand());
    return DivSpecial(a, b);
}

}  // namespace xf

// ---------------------------------------------------------------------------

constexpr Extended::Extended(double d) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    using namespace xf::detail;
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & kSignMask);
    const auto field = static_cast<unsigned>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    signExponent_ = sign;
    if (field == 0x7FF) {  // infinity, or a NaN made quiet
        signExponent_ = static_cast<std::uint16_t>(sign | kSpecialField);
        significand_ = kIntegerBit | (fraction << 11) | (fraction != 0 ? std::uint64_t{1} << 62 : 0);
    } else if (field == 0) {  // zero, or a subnormal double: normal here
        if (fraction != 0) {
            const Normalized n = Normalize(kDoubleSubnormalField, fraction);
            significand_ = n.m;
            signExponent_ = static_cast<std::uint16_t>(sign | n.e);
        }
    } else {
        significand_ = kIntegerBit | (fraction << 11);
        signExponent_ = static_cast<std::uint16_t>(sign | (field + kDoubleFieldOffset));
    }
}

template <std::integral I>
    requires(!std::same_as<I, bool> && sizeof(I) <= 8)
constexpr Extended::Extended(I i) noexcept {
    std::uint64_t magnitude;
    bool negative = false;
    if constexpr (std::is_signed_v<I>) {
        negative = i < 0;
        magnitude = negative ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    } else {
        magnitude = i;
    }
    if (magnitude != 0) {
        const xf::detail::Normalized n = xf::detail::Normalize(xf::detail::kLsb, magnitude);
        significand_ = n.m;
        signExponent_ = static_cast<std::uint16_t>((negative ? xf::detail::kSignMask : 0) | n.e);
    }
}

constexpr Extended::operator double() const noexcept {
    using namespace xf::detail;
    const std::uint64_t sign = static_cast<std::uint64_t>(signExponent_ & kSignMask) << 48;
    const unsigned field = ExponentField(*this);
    if (field == kSpecialField) {  // infinity, or a quiet NaN with what fits of the payload
        const std::uint64_t nan = (significand_ << 1) == 0 ? 0 : ((significand_ << 1) >> 12) | (std::uint64_t{1} << 51);
        return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | nan);
    }
    if (significand_ == 0) return std::bit_cast<double>(sign);
    const auto [e, m] = Normalize(static_cast<int>(field), significand_);
    const int E = e - kBias;  // value = m / 2^63 × 2^E
    constexpr int kMinNormal = 1 - kDoubleBias;  // E of the smallest normal double
    if (E > kDoubleBias) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
    // Bits to drop: 11 for a normal double, more below its normal range.
    const int drop = E >= kMinNormal ? 11 : 11 + (kMinNormal - E);
    const u128 Y = ShiftRightSticky(static_cast<u128>(m) << 64, drop);
    const std::uint64_t kept = RoundHalfEven(static_cast<std::uint64_t>(Y >> 64), static_cast<std::uint64_t>(Y));
    if (E < kMinNormal) return std::bit_cast<double>(sign | kept);  // 2^52 is the smallest normal
    // kept is 2^52 … 2^53: a carry to 2^53 is the next binade.
    const std::uint64_t biased = static_cast<std::uint64_t>(E + kDoubleBias) + (kept >> 53);
    if (biased >= 0x7FF) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
    return std::bit_cast<double>(sign | (biased << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

constexpr bool Extended::IsFinite() const noexcept {
    return xf::detail::Classify(*this) <= xf::detail::Encoding::PseudoDenormal;
}

namespace xf::detail {

std::partial_ordering CompareUnusual(Extended a, Extended b) noexcept;

}  // namespace xf::detail

constexpr bool operator==(Extended a, Extended b) noexcept {
    using namespace xf::detail;
    if (IsOrdinary(a) && IsOrdinary(b)) [[likely]]
        return (a.significand_ == b.significand_ && a.signExponent_ == b.signExponent_) ||
               (a.significand_ == 0 && b.significand_ == 0);
    return CompareUnusual(a, b) == 0;
}

constexpr std::partial_ordering operator<=>(Extended a, Extended b) noexcept {
    using namespace xf::detail;
    if (!(IsOrdinary(a) && IsOrdinary(b))) [[unlikely]]
        return CompareUnusual(a, b);
    if (a.significand_ == 0 && b.significand_ == 0) return std::partial_ordering::equivalent;
    const bool na = a.SignBit();
    const bool nb = b.SignBit();
    if (na != nb) return na ? std::partial_ordering::less : std::partial_ordering::greater;
    // Same sign: the exponent field, then the significand, order the magnitudes.
    const u128 ka = (static_cast<u128>(ExponentField(a)) << 64) | a.significand_;
    const u128 kb = (static_cast<u128>(ExponentField(b)) << 64) | b.significand_;
    if (ka == kb) return std::partial_ordering::equivalent;
    return (ka < kb) != na ? std::partial_ordering::less : std::partial_ordering::greater;
}
