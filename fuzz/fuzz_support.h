// What the fuzz targets share: failing loudly (libFuzzer keeps the input that
// made a target abort), exact comparison of extended values (the tests' own,
// from extended_bits.h), and the decimal separators a target can be asked to
// read and write with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "extended.h"
#include "extended_bits.h"

namespace fuzz {

// Prints what went wrong and aborts, so that libFuzzer saves the input.
[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "\n*** %s", what);
    if (!detail.empty()) {
        std::fprintf(stderr, ": ");
        std::fwrite(detail.data(), 1, detail.size(), stderr);
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

// Extended values shown in failure reports as their raw fields, and compared
// bit for bit, as the tests do.
using numcheck::Fields;
using numcheck::SameBits;

// An extended value from ten bytes: the significand, then sign and exponent.
inline Extended FromBytes(const std::uint8_t* p) {
    std::uint64_t m = 0;
    for (int k = 7; k >= 0; --k) m = (m << 8) | p[k];
    return Extended::FromBits(static_cast<std::uint16_t>(p[8] | (p[9] << 8)), m);
}

// A text quoted for a failure report: printable ASCII as it is, every other
// byte as \xNN, so that blanks, tabs and NULs can be told apart.
inline std::string Shown(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
    }
    return out + "\"";
}

// The decimal symbols the window can be given: ".", ",", and the Arabic
// decimal separator U+066B, which Qt reports for some locales and which takes
// two bytes in UTF-8.
inline std::string_view SeparatorFor(std::uint8_t selector) {
    switch (selector % 3) {
        case 0: return ".";
        case 1: return ",";
        default: return "\xD9\xAB";
    }
}

// The message of the conversion error for a refused text.
inline std::string ConvertMessage(std::string_view text) {
    std::string m = "'";
    m += text;
    m += "' は浮動小数点数ではありません";
    return m;
}

}  // namespace fuzz
