// How the tests, the fuzz targets and the number table look at an extended
// value's 80 bits: comparing them, and showing them as a hex float for a
// person or as the raw fields for a table. No test framework, so that the
// fuzz targets and the table's helper take it as it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "extended.h"

namespace numcheck {

// All 80 bits, the sign of zero included.
inline bool SameBits(Extended a, Extended b) {
    return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

// The fields as they are, sign and exponent then significand, in hex:
// "3fff:8000000000000000" for 1.
inline std::string Fields(Extended v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04x:%016llx", static_cast<unsigned>(v.SignExponent()),
                  static_cast<unsigned long long>(v.Significand()));
    return buf;
}

// "0x8.p-3" style, as glibc prints a long double with %La: the significand's
// top four bits, the rest in hexadecimal without trailing zeros, and the
// exponent of the first digit less 3. Unusual encodings are shown by field.
inline std::string Hex(Extended v) {
    const unsigned field = v.SignExponent() & 0x7FFFu;
    const std::uint64_t m = v.Significand();
    std::string out = v.SignBit() ? "-" : "";
    char buf[64];
    if (field == 0x7FFF) {
        std::snprintf(buf, sizeof buf, "[7fff:%016llx]", static_cast<unsigned long long>(m));
        return out + buf;
    }
    if (m == 0) return out + "0x0p+0";
    if (field != 0 && (m >> 63) == 0) {
        std::snprintf(buf, sizeof buf, "[unnormal %04x:%016llx]", field, static_cast<unsigned long long>(m));
        return out + buf;
    }
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(m >> 60));
    out += buf;
    std::uint64_t rest = m << 4;
    if (rest != 0) {
        out += '.';
        while (rest != 0) {
            out += "0123456789abcdef"[rest >> 60];
            rest <<= 4;
        }
    }
    std::snprintf(buf, sizeof buf, "p%+d", static_cast<int>(field == 0 ? 1 : field) - 16383 - 3);
    return out + buf;
}

}  // namespace numcheck
