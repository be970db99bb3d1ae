// Small helpers shared by the numeric tests: hex-float printing, bit-for-bit
// comparison of extended values, random extended values, and one check of an
// error's type and message together.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <typeinfo>

#include "errors.h"

namespace numcheck {

inline std::string Hex(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", v);
    return buf;
}

// All 80 bits, the sign of zero included.
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

inline ::testing::AssertionResult BitsEqual(long double got, long double expected) {
    if (SameBits(got, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Hex(got) << ", expected " << Hex(expected);
}

// An extended value from its fields: sign, 15-bit biased exponent, 64-bit
// significand with its explicit integer bit.
inline long double FromFields(bool negative, unsigned exponent, std::uint64_t significand) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, &significand, 8);
    const std::uint16_t top = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | (exponent & 0x7FFFu));
    std::memcpy(bytes + 8, &top, 2);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// A finite extended value: a normal one with a biased exponent in [lo, hi]
// (1 … 32766), random sign and significand.
inline long double RandomNormal(std::mt19937_64& rng, unsigned lo, unsigned hi) {
    const unsigned e = lo + static_cast<unsigned>(rng() % (hi - lo + 1));
    return FromFields(rng() & 1, e, rng() | (1ULL << 63));
}

inline long double RandomSubnormal(std::mt19937_64& rng) {
    std::uint64_t m = rng() & ~(1ULL << 63);
    m >>= rng() % 63;  // short significands too, down to the smallest subnormal
    if (m == 0) m = 1;
    return FromFields(rng() & 1, 0, m);
}

// The biased exponent of 2^k.
constexpr unsigned Biased(int k) { return static_cast<unsigned>(k + 16383); }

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
