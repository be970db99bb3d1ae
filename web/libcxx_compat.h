// Forced into every file of the wasm build: what emscripten 3.1.6's C++
// library lacks of C++20 and the program uses.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && __is_trivially_copyable(To) && __is_trivially_copyable(From))
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
