// Small helpers shared by the numeric tests: hex-float reading (printing and
// bit-for-bit comparison are in extended_bits.h), neighbours and powers of two,
// random extended values, and one check of an error's type and message
// together. Everything works on the format's fields, so it means the same on
// every processor.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <typeinfo>

#include "errors.h"
#include "extended.h"
#include "extended_bits.h"

namespace numcheck {

// The biased exponent of 2^k.
constexpr unsigned Biased(int k) { return static_cast<unsigned>(k + 16383); }

// An extended value from its fields: sign, 15-bit biased exponent, 64-bit
// significand with its explicit integer bit.
constexpr Extended FromFields(bool negative, unsigned exponent, std::uint64_t significand) {
    return Extended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | (exponent & 0x7FFFu)),
                              significand);
}

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr Extended Largest = FromFields(false, 0x7FFE, ~std::uint64_t{0});
constexpr Extended SmallestNormal = FromFields(false, 1, kTop);
constexpr Extended LargestSubnormal = FromFields(false, 0, kTop - 1);
constexpr Extended SmallestSubnormal = FromFields(false, 0, 1);
constexpr Extended Infinity = FromFields(false, 0x7FFF, kTop);

// Reads a hexadecimal float such as "-0x1.8p-16382" or "0x8.000000000000001p+0"
// exactly (at most 64 significant bits, normal or subnormal); aborts on
// anything else, so that a typing error in a table cannot pass unnoticed.
inline Extended H(std::string_view s) {
    const auto bad = [s] {
        std::fprintf(stderr, "bad hex float '%.*s'\n", static_cast<int>(s.size()), s.data());
        std::abort();
    };
    size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (negative || (i < s.size() && s[i] == '+')) ++i;
    if (s.substr(i, 2) != "0x") bad();
    i += 2;
    unsigned __int128 m = 0;
    int shift = 0;  // value = m × 2^shift × 2^p
    bool point = false;
    for (; i < s.size() && s[i] != 'p'; ++i) {
        const char c = s[i];
        if (c == '.') {
            point = true;
            continue;
        }
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0 || (m >> 120) != 0) bad();
        m = m * 16 + static_cast<unsigned>(d);
        if (point) shift -= 4;
    }
    if (i == s.size()) bad();
    const int p = std::atoi(std::string(s.substr(i + 1)).c_str());
    if (m == 0) return negative ? -Extended() : Extended();
    // Normalize to 64 bits with the top bit set; nothing may be cut off.
    int top = 127;
    while (((m >> top) & 1) == 0) --top;
    const int e2 = top + shift + p;  // 2^e2 ≤ value
    int biased = e2 + 16383;
    int down = top - 63;  // bits to drop to put the top bit at 63
    if (biased < 1) {     // subnormal: the lowest bit weighs 2^-16445
        down += 1 - biased;
        biased = 0;
    }
    if (down > 0 && (m & ((static_cast<unsigned __int128>(1) << down) - 1)) != 0) bad();
    const std::uint64_t significand = static_cast<std::uint64_t>(down >= 0 ? m >> down : m << -down);
    if (biased > 0x7FFE) bad();
    return FromFields(negative, static_cast<unsigned>(biased), significand);
}

// 2^k, subnormal powers included.
inline Extended Pow2(int k) {
    if (k >= -16382) return FromFields(false, Biased(k), kTop);
    return FromFields(false, 0, std::uint64_t{1} << (k + 16445));
}

inline ::testing::AssertionResult BitsEqual(Extended got, Extended expected) {
    if (SameBits(got, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Hex(got) << ", expected " << Hex(expected);
}

// The neighbour of a finite value one unit further from zero, or nearer to it
// (the sign stays; the neighbour nearer to zero of a zero is itself).
inline Extended NextAway(Extended v) {
    std::uint64_t m = v.Significand();
    unsigned field = v.SignExponent() & 0x7FFFu;
    if (++m == 0) {
        m = kTop;
        ++field;
    } else if (field == 0 && m == kTop) {
        field = 1;
    }
    return FromFields(v.SignBit(), field, m);
}

inline Extended NextToward0(Extended v) {
    std::uint64_t m = v.Significand();
    unsigned field = v.SignExponent() & 0x7FFFu;
    if (m == 0) return v;
    if (field > 1 && m == kTop) return FromFields(v.SignBit(), field - 1, ~std::uint64_t{0});
    if (field == 1 && m == kTop) return FromFields(v.SignBit(), 0, kTop - 1);
    return FromFields(v.SignBit(), field, m - 1);
}

inline Extended Abs(Extended v) { return v.SignBit() ? -v : v; }

// v × 2^k for a normal v whose product stays normal: only the exponent moves.
inline Extended Ldexp(Extended v, int k) {
    const int field = static_cast<int>(v.SignExponent() & 0x7FFF) + k;
    if ((v.Significand() >> 63) == 0 || field < 1 || field > 0x7FFE) std::abort();
    return FromFields(v.SignBit(), static_cast<unsigned>(field), v.Significand());
}

// The value with its sign cleared and its exponent field replaced, for normal
// values: e.g. b scaled next to a.
inline Extended WithExponentField(Extended v, unsigned field) {
    return FromFields(v.SignBit(), field, v.Significand());
}

// A finite extended value: a normal one with a biased exponent in [lo, hi]
// (1 … 32766), random sign and significand.
inline Extended RandomNormal(std::mt19937_64& rng, unsigned lo, unsigned hi) {
    const unsigned e = lo + static_cast<unsigned>(rng() % (hi - lo + 1));
    return FromFields(rng() & 1, e, rng() | kTop);
}

inline Extended RandomSubnormal(std::mt19937_64& rng) {
    std::uint64_t m = rng() & ~kTop;
    m >>= rng() % 63;  // short significands too, down to the smallest subnormal
    if (m == 0) m = 1;
    return FromFields(rng() & 1, 0, m);
}

// Passes when f() throws exactly an E whose message is `message`.
template <class E, class F>
::testing::AssertionResult ThrowsError(F&& f, std::string_view message) {
    try {
        f();
    } catch (const Exception& e) {
        if (typeid(e) != typeid(E))
            return ::testing::AssertionFailure()
                   << "threw " << typeid(e).name() << " (\"" << e.Message() << "\"), expected "
                   << typeid(E).name();
        if (e.Message() != message)
            return ::testing::AssertionFailure()
                   << "message \"" << e.Message() << "\", expected \"" << message << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing thrown, expected " << typeid(E).name();
}

inline std::string RefusalMessage(std::string_view text) {
    return "'" + std::string(text) + "' は浮動小数点数ではありません";
}

}  // namespace numcheck

// How GoogleTest prints an extended value in a failure message.
inline void PrintTo(const Extended& v, std::ostream* os) { *os << numcheck::Hex(v); }
