// The x87 unit as an independent oracle for the extended arithmetic, on
// x86-64 only: long double there is the same 80-bit format, and each
// operation below is one x87 instruction between clearing the exception flags
// and reading them back, written in assembly so that the compiler can neither
// reorder it nor fold it. Used by the tests, the fuzz targets and the
// benchmarks; the program itself never touches the x87 unit.
#pragma once

#if !defined(__x86_64__)
#error "the x87 oracle exists on x86-64 only"
#endif

#include <cstdint>
#include <cstring>
#include <limits>

#include "errors.h"
#include "extended.h"
#include "mpfr_reference.h"

static_assert(std::numeric_limits<long double>::digits == 64, "long double is the x87 format here");

namespace x87 {

inline long double ToLongDouble(Extended x) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t m = x.Significand();
    const std::uint16_t se = x.SignExponent();
    std::memcpy(bytes, &m, 8);
    std::memcpy(bytes + 8, &se, 2);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

inline Extended FromLongDouble(long double v) {
    std::uint64_t m;
    std::uint16_t se;
    std::memcpy(&m, &v, 8);
    std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return Extended::FromBits(se, m);
}

// The exception flags of the status word that matter here.
constexpr std::uint16_t kInvalid = 0x01;
constexpr std::uint16_t kZeroDivide = 0x04;
constexpr std::uint16_t kOverflow = 0x08;

struct Result {
    Extended value;
    std::uint16_t status;  // the exception flags the instruction raised
};

// Precision control 64 bits, round to nearest, every exception masked: the
// state a Linux process starts in, set again here in case anything changed it.
inline void Reset() {
    const std::uint16_t cw = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(cw));
}

inline Result Add(Extended a, Extended b) {
    long double r;
    std::uint16_t sw;
    __asm__ volatile("fnclex\n\tfaddp %%st, %%st(1)\n\tfnstsw %%ax"
                     : "=t"(r), "=a"(sw)
                     : "0"(ToLongDouble(a)), "u"(ToLongDouble(b))
                     : "st(1)");
    return {FromLongDouble(r), sw};
}

// st(0) = a, st(1) = b; AT&T "fsubp" leaves st(0) − st(1) = a − b.
inline Result Sub(Extended a, Extended b) {
    long double r;
    std::uint16_t sw;
    __asm__ volatile("fnclex\n\tfsubp %%st, %%st(1)\n\tfnstsw %%ax"
                     : "=t"(r), "=a"(sw)
                     : "0"(ToLongDouble(a)), "u"(ToLongDouble(b))
                     : "st(1)");
    return {FromLongDouble(r), sw};
}

inline Result Mul(Extended a, Extended b) {
    long double r;
    std::uint16_t sw;
    __asm__ volatile("fnclex\n\tfmulp %%st, %%st(1)\n\tfnstsw %%ax"
                     : "=t"(r), "=a"(sw)
                     : "0"(ToLongDouble(a)), "u"(ToLongDouble(b))
                     : "st(1)");
    return {FromLongDouble(r), sw};
}

// AT&T "fdivp" leaves st(0) ÷ st(1) = a ÷ b.
inline Result Div(Extended a, Extended b) {
    long double r;
    std::uint16_t sw;
    __asm__ volatile("fnclex\n\tfdivp %%st, %%st(1)\n\tfnstsw %%ax"
                     : "=t"(r), "=a"(sw)
                     : "0"(ToLongDouble(a)), "u"(ToLongDouble(b))
                     : "st(1)");
    return {FromLongDouble(r), sw};
}

inline Result Sqrt(Extended a) {
    long double r;
    std::uint16_t sw;
    __asm__ volatile("fnclex\n\tfsqrt\n\tfnstsw %%ax" : "=t"(r), "=a"(sw) : "0"(ToLongDouble(a)));
    return {FromLongDouble(r), sw};
}

// What an operation gave, in the reference's terms: a value or an error.
struct Outcome {
    Extended value;
    ref::Fault fault = ref::Fault::None;
};

// The software operation f(), its error caught.
template <class F>
Outcome Soft(F&& f) {
    Outcome o;
    try {
        o.value = f();
    } catch (const EZeroDivide&) {
        o.fault = ref::Fault::ZeroDivide;
    } catch (const EInvalidOp&) {
        o.fault = ref::Fault::InvalidOp;
    } catch (const EOverflow&) {
        o.fault = ref::Fault::Overflow;
    }
    return o;
}

// The x87 unit's exception flags as the program's errors: the three the
// program reports; the others (denormal operand, underflow, inexact) stay
// silent.
inline Outcome Hard(const Result& r) {
    Outcome o{r.value};
    if (r.status & kInvalid)
        o.fault = ref::Fault::InvalidOp;
    else if (r.status & kZeroDivide)
        o.fault = ref::Fault::ZeroDivide;
    else if (r.status & kOverflow)
        o.fault = ref::Fault::Overflow;
    return o;
}

}  // namespace x87
