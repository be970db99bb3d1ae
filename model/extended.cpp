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
    switch (Classify(x)) {
    case Encoding::Zero: return {Operand::Zero, negative, 0, 0};
    case Encoding::Subnormal:
    case Encoding::Normal:
    case Encoding::PseudoDenormal: {  // a pseudo-denormal has the weight of field 1
        const Normalized n = Normalize(static_cast<int>(ExponentField(x)), x.Significand());
        return {Operand::Number, negative, n.e, n.m};
    }
    case Encoding::Infinity:
    case Encoding::Refused: break;
    }
    return {Operand::NotANumber, negative, 0, 0};
}

Extended Signed(bool negative, Extended magnitude) { return negative ? -magnitude : magnitude; }

// ⌊√v⌋ at compile time: Newton's iteration from a power of two above the root.
constexpr u128 ConstexprIsqrt(u128 v) {
    if (v == 0) return 0;
    int bits = 0;
    while (bits < 128 && (v >> bits) != 0) ++bits;
    u128 x = u128{1} << ((bits + 1) / 2);  // above √v
    u128 y = (x + v / x) / 2;
    while (y < x) {
        x = y;
        y = (x + v / x) / 2;
    }
    return x;
}

}  // namespace

// The table of f(i) for i = kRootTableFirst … kRootTableLast.
template <class F>
constexpr RootTable MakeRootTable(F f) {
    RootTable t{};
    for (unsigned i = kRootTableFirst; i <= kRootTableLast; ++i) t[i - kRootTableFirst] = f(i);
    return t;
}

// √(i/1024) in 2.30 is √(i·2^50) / 2^30; 1/√(i/1024) in 1.31 is √(2^72 / i) / 2^31.
constinit const RootTable SqrtTable =
    MakeRootTable([](unsigned i) { return static_cast<std::uint32_t>(ConstexprIsqrt(static_cast<u128>(i) << 50)); });
constinit const RootTable RsqrtTable =
    MakeRootTable([](unsigned i) { return static_cast<std::uint32_t>(ConstexprIsqrt((u128{1} << 72) / i)); });

// ⌊√N⌋ and N − ⌊√N⌋², one bit at a time: slow, and only the safety net below.
std::uint64_t IsqrtBitwise(u128 N, u128& remainder) {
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

Extended RoundPackOutside(bool negative, int e, std::uint64_t m, std::uint64_t extra) {
    if (e > kMaxExponent) RaiseOverflow();
    // Below the normal range: shift right into the subnormal position, keeping
    // what falls off as a sticky bit, then round once.
    const int shift = 1 - e;
    const u128 Y = ShiftRightSticky((static_cast<u128>(m) << 64) | extra, shift);
    const std::uint64_t kept = RoundHalfEven(static_cast<std::uint64_t>(Y >> 64), static_cast<std::uint64_t>(Y));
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
        if (o.kind == Operand::NotANumber) return Key{Classify(x) != Encoding::Infinity, x.SignBit(), false, 1, 0, 0};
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

Extended SqrtSpecial(Extended a) {
    const Operand x = Unpack(a);
    if (x.kind == Operand::NotANumber) RaiseInvalidOp();
    if (x.kind == Operand::Zero) return a;  // √−0 is −0
    if (x.negative) RaiseInvalidOp();
    return SqrtCore(x.e, x.m);
}

}  // namespace detail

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
