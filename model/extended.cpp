#include "extended.h"

#include <array>

namespace xf {

void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseZeroDivide() { throw EZeroDivide(); }
void RaiseOverflow() { throw EOverflow(); }

namespace detail {
namespace {

// An operand taken apart: a number is (m + 0) × 2^(e − kLsb) with the top bit
// of m set, e below 1 for a subnormal.
struct Operand {
    enum Kind { Zero, Number, NotANumber } kind;
    bool negative;
    int e;
    std::uint64_t m;
};

Operand Unpack(Extended x) {
    const bool negative = x.SignBit();
    const int field = static_cast<int>(ExponentField(x));
    const std::uint64_t m = x.Significand();
    if (field == 0x7FFF) return {Operand::NotANumber, negative, 0, 0};  // infinities, NaNs, pseudo-ones
    if (field == 0) {
        if (m == 0) return {Operand::Zero, negative, 0, 0};
        const int z = std::countl_zero(m);  // 0 for a pseudo-denormal: the weight of field 1
        return {Operand::Number, negative, 1 - z, m << z};
    }
    if ((m >> 63) == 0) return {Operand::NotANumber, negative, 0, 0};  // unnormal
    return {Operand::Number, negative, field, m};
}

Extended Signed(bool negative, Extended magnitude) { return negative ? -magnitude : magnitude; }

constexpr std::uint64_t ConstexprIsqrt(std::uint64_t v) {
    std::uint64_t x = v;
    std::uint64_t y = (x + 1) / 2;
    while (y < x) {
        x = y;
        y = (x + v / x) / 2;
    }
    return x;
}

// ⌊2^16 / √x⌋ at the middle of x in [i/1024, (i+1)/1024), for i = 1024 …
// 4095: a first guess of 1/√x for x in [1, 4), good to about 12 bits.
constexpr auto RsqrtGuess = [] {
    std::array<std::uint16_t, 3072> t{};
    for (unsigned i = 1024; i < 4096; ++i)
        t[i - 1024] = static_cast<std::uint16_t>(ConstexprIsqrt((std::uint64_t{1} << 43) / (2 * i + 1)));
    return t;
}();

std::uint32_t Mul32(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(a) * b) >> 32);
}

// ⌊√N⌋ and N − ⌊√N⌋², one bit at a time: slow, and only the safety net below.
[[gnu::cold, gnu::noinline]] std::uint64_t IsqrtBitwise(u128 N, u128& remainder) {
    u128 root = 0;
    u128 bit = u128{1} << 126;
    u128 n = N;
    while (bit > n) bit >>= 2;
    for (; bit != 0; bit >>= 2) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    remainder = n;
    return static_cast<std::uint64_t>(root);
}

// ⌊√N⌋ for 2^126 ≤ N < 2^128, and the remainder N − ⌊√N⌋².
//
// With x = N / 2^126 in [1, 4): a table guess of 1/√x, one Goldschmidt step
// in 32-bit fixed point for r ≈ 1/√x and s ≈ √x (about 22 bits each), then
// two Newton steps on the 64-bit root, R += (N − R²) / 2R with the division
// done as a multiplication by r. The root is then within one unit (R is off
// by at most 2^41 after s, 2^20 after the first step), which a last exact
// correction puts right; should anything be left over, the bit-by-bit root
// answers instead, so the result never rests on the error bounds.
std::uint64_t IsqrtRem(u128 N, u128& remainder) {
    const auto hi = static_cast<std::uint64_t>(N >> 64);  // x in fixed point 2.62
    const auto x = static_cast<std::uint32_t>(hi >> 32);  // 2.30
    constexpr std::uint32_t three = 0xC0000000;           // 3 in 2.30
    std::uint32_t r = static_cast<std::uint32_t>(RsqrtGuess[(hi >> 52) - 1024]) << 16;  // 0.32
    std::uint32_t s = Mul32(x, r);                                                      // 2.30
    const std::uint32_t u = three - Mul32(s, r);  // 3 − x·r², 2.30
    r = Mul32(r, u) << 1;                         // r·u/2
    s = Mul32(s, u) << 1;                         // s·u/2
    using i128 = __int128;
    // R ≈ √x·2^63 = √N. D / 2R = D·(1/√x)·2^-64 = D·r·2^-96; the differences
    // D stay below 2^107 and 2^86, so that each shifted one fits 62 bits.
    // (Were the bounds wrong, the arithmetic below would only wrap, never
    // misbehave, and the check at the end would catch it.)
    std::uint64_t R = static_cast<std::uint64_t>(s) << 33;
    i128 D = static_cast<i128>(N - static_cast<u128>(R) * R);
    R += static_cast<std::uint64_t>((static_cast<i128>(static_cast<std::int64_t>(D >> 46)) * r) >> 50);
    D = static_cast<i128>(N - static_cast<u128>(R) * R);
    R += static_cast<std::uint64_t>((static_cast<i128>(static_cast<std::int64_t>(D >> 24)) * r) >> 72);
    u128 square = static_cast<u128>(R) * R;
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

Extended SqrtCore(int e, std::uint64_t m) {
    // value = m × 2^t; with t made even, N = m × 2^(64 or 63) lies in
    // [2^126, 2^128) and √value = √N × 2^k.
    const int t = e - kLsb;
    u128 N;
    int k;
    if ((t & 1) != 0) {
        N = static_cast<u128>(m) << 63;
        k = (t - 63) / 2;
    } else {
        N = static_cast<u128>(m) << 64;
        k = (t - 64) / 2;
    }
    u128 rem;
    const std::uint64_t root = IsqrtRem(N, rem);
    // √N lies strictly between root and root + 1 when rem > 0; it is above
    // root + 1/2 exactly when rem > root, and never equal to it.
    const std::uint64_t extra = rem == 0 ? 0 : rem > root ? kIntegerBit | 1 : 1;
    return RoundPack(false, k + kLsb, root, extra);
}

}  // namespace

Extended RoundPackOutside(bool negative, int e, std::uint64_t m, std::uint64_t extra) {
    if (e > kMaxExponent) RaiseOverflow();
    // Below the normal range: shift right into the subnormal position, keeping
    // what falls off as a sticky bit, then round once.
    const int shift = 1 - e;
    const u128 X = (static_cast<u128>(m) << 64) | extra;
    const u128 Y = shift >= 128 ? u128{X != 0} : (X >> shift) | u128{(X << (128 - shift)) != 0};
    auto kept = static_cast<std::uint64_t>(Y >> 64);
    const auto rest = static_cast<std::uint64_t>(Y);
    kept += rest > kIntegerBit || (rest == kIntegerBit && (kept & 1) != 0);
    // A carry into bit 63 makes the smallest normal number, exponent field 1.
    return Pack(negative, static_cast<unsigned>(kept >> 63), kept);
}

Extended AddSpecial(Extended a, Extended b) {
    const Operand x = Unpack(a);
    const Operand y = Unpack(b);
    if (x.kind == Operand::NotANumber || y.kind == Operand::NotANumber) RaiseInvalidOp();
    if (x.kind == Operand::Zero) {
        if (y.kind == Operand::Zero) return Signed(x.negative && y.negative, Extended());
        return RoundPack(y.negative, y.e, y.m, 0);  // b itself, in its canonical encoding
    }
    if (y.kind == Operand::Zero) return RoundPack(x.negative, x.e, x.m, 0);
    return AddCore(x.negative, x.e, x.m, y.negative, y.e, y.m);
}

Extended MulSpecial(Extended a, Extended b) {
    const Operand x = Unpack(a);
    const Operand y = Unpack(b);
    if (x.kind == Operand::NotANumber || y.kind == Operand::NotANumber) RaiseInvalidOp();
    const bool negative = x.negative != y.negative;
    if (x.kind == Operand::Zero || y.kind == Operand::Zero) return Signed(negative, Extended());
    return MulCore(negative, x.e, x.m, y.e, y.m);
}

Extended DivSpecial(Extended a, Extended b) {
    const Operand x = Unpack(a);
    const Operand y = Unpack(b);
    if (x.kind == Operand::NotANumber || y.kind == Operand::NotANumber) RaiseInvalidOp();
    if (y.kind == Operand::Zero) {
        if (x.kind == Operand::Zero) RaiseInvalidOp();  // 0 ÷ 0
        RaiseZeroDivide();
    }
    const bool negative = x.negative != y.negative;
    if (x.kind == Operand::Zero) return Signed(negative, Extended());
    return DivCore(negative, x.e, x.m, y.e, y.m);
}

std::partial_ordering CompareUnusual(Extended a, Extended b) noexcept {
    // Magnitudes as (infinite, exponent, significand), numbers normalized.
    struct Key {
        bool unordered, negative, zero;
        int rank;  // 1 for an infinity
        int e;
        std::uint64_t m;
    };
    const auto key = [](Extended x) {
        const Operand o = Unpack(x);
        if (o.kind == Operand::NotANumber) {
            const bool infinity = ExponentField(x) == 0x7FFF && x.Significand() == kIntegerBit;
            return Key{!infinity, x.SignBit(), false, 1, 0, 0};
        }
        return Key{false, o.negative, o.kind == Operand::Zero, 0, o.e, o.m};
    };
    const Key ka = key(a);
    const Key kb = key(b);
    if (ka.unordered || kb.unordered) return std::partial_ordering::unordered;
    if (ka.zero && kb.zero) return std::partial_ordering::equivalent;
    if (ka.zero || kb.zero || ka.negative != kb.negative) {
        // Signs decide; a zero counts as positive and below any positive number.
        const int sa = ka.zero ? 0 : ka.negative ? -1 : 1;
        const int sb = kb.zero ? 0 : kb.negative ? -1 : 1;
        return sa <=> sb;
    }
    std::partial_ordering magnitude = std::partial_ordering::equivalent;
    if (ka.rank != kb.rank)
        magnitude = ka.rank <=> kb.rank;
    else if (ka.e != kb.e)
        magnitude = ka.e <=> kb.e;
    else if (ka.m != kb.m)
        magnitude = ka.m <=> kb.m;
    if (!ka.negative || magnitude == 0) return magnitude;
    return magnitude < 0 ? std::partial_ordering::greater : std::partial_ordering::less;
}

}  // namespace detail

Extended Sqrt(Extended a) {
    using namespace detail;
    if (IsNormal(a) && !a.SignBit()) [[likely]]
        return SqrtCore(static_cast<int>(ExponentField(a)), a.Significand());
    const Operand x = Unpack(a);
    if (x.kind == Operand::NotANumber) RaiseInvalidOp();
    if (x.kind == Operand::Zero) return a;  // √−0 is −0
    if (x.negative) RaiseInvalidOp();
    return SqrtCore(x.e, x.m);
}

std::optional<std::int64_t> TruncToInt64(Extended a) noexcept {
    using namespace detail;
    const Operand x = Unpack(a);
    if (x.kind == Operand::NotANumber) return std::nullopt;
    if (x.kind == Operand::Zero || x.e < kBias) return 0;  // |a| < 1
    const int shift = kLsb - x.e;
    if (shift > 0) {
        const std::uint64_t t = x.m >> shift;  // below 2^63
        return x.negative ? -static_cast<std::int64_t>(t) : static_cast<std::int64_t>(t);
    }
    if (shift == 0 && x.negative && x.m == kIntegerBit) return INT64_MIN;  // −2^63 exactly
    return std::nullopt;
}

}  // namespace xf
