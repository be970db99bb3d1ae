// Writing and reading back. For every text TextToNumber accepts (first byte:
// the separator, the rest: the text), t1 = NumberToText(value) must be the
// reference's 15-digit text, must itself be accepted, and must be written
// again as exactly t1: a value shown in the sheet survives the next step's
// reading and writing unchanged.
//
// One place where it cannot: just above the smallest normal value, 15 digits
// round down below it, so t1 reads back as a subnormal number, and every
// subnormal is written "0". That is the format's own rule, checked as such.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "errors.h"
#include "fuzz_support.h"
#include "mpfr_reference.h"
#include "numbertext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Fail;
    if (size == 0) return 0;
    const std::string_view sep = fuzz::SeparatorFor(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    SetDecimalSeparator(std::string(sep));

    Extended value;
    try {
        value = TextToNumber(text);
    } catch (const EConvertError&) {
        return 0;  // refusals are the other target's business
    }

    const std::string t1 = NumberToText(value);
    const std::string expected = ref::NumberToText(value, sep);
    if (t1 != expected)
        Fail("NumberToText differs from the reference",
             fuzz::Fields(value) + " gave " + fuzz::Shown(t1) + ", expected " + fuzz::Shown(expected));

    Extended again;
    try {
        again = TextToNumber(t1);
    } catch (const std::exception& e) {
        Fail("a text NumberToText wrote is not read back", fuzz::Shown(t1) + ": " + e.what());
    }
    const std::string t2 = NumberToText(again);
    if (t2 == t1) return 0;

    const Extended smallestNormal = Extended::FromBits(1, std::uint64_t{1} << 63);
    const auto magnitude = [](Extended v) { return v.SignBit() ? -v : v; };
    const bool subnormal = again != 0 && magnitude(again) < smallestNormal;
    // 3.36210314311210E-4932 is the first 15-digit text above the smallest
    // normal value, 3.36210314311209350…E-4932.
    const bool justAboveSmallest = magnitude(value) < ref::Value("3.36210314311210E-4932");
    if (subnormal && justAboveSmallest && t2 == "0") return 0;
    Fail("writing the read-back value changed the text",
         fuzz::Shown(t1) + " became " + fuzz::Shown(t2) + " (value " + fuzz::Fields(value) +
             ", read back " + fuzz::Fields(again) + ")");
}
