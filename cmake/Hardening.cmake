# The hardening a distribution builds its packages with, for the program as it
# ships: the default and arm64 builds and the packages made from them. Stack
# protector, checked C library calls (they need optimisation), probes against
# stack clashes, a position-independent executable with read-only relocations
# bound at start, and the processor's control-flow protection: Intel CET on
# x86-64, pointer authentication and branch targets on arm64.
# Debian 12's dpkg-buildflags knows only some of these, so they are set here.
# The checked calls are level 3: at level 2 the compiler checks a copy only
# into a buffer of a size known at compile time, and the program has none (its
# strings and tables live on the heap), so nothing would be checked; level 3
# also checks copies into buffers sized at run time, such as the sheet's cell
# table.
# Not with the sanitizers or the fuzz targets, whose instrumentation they would
# only get in the way of, nor for WebAssembly, where they do not apply.
# Included from the top-level CMakeLists.txt before any target; TORVIK_HARDENED
# tells the packaging tests whether the build is hardened.
set(TORVIK_HARDENED OFF)
if(EMSCRIPTEN OR TORVIK_SANITIZE OR TORVIK_WITH_FUZZ)
  return()
endif()
set(TORVIK_HARDENED ON)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

add_compile_options(
  -fstack-protector-strong
  -fstack-clash-protection
  $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=3>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  add_compile_options(-fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  add_compile_options(-mbranch-protection=standard)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
