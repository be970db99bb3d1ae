#!/usr/bin/env bash
# Installs what is missing, builds torvik and runs every test: the optimised
# build, the same tests under AddressSanitizer, LeakSanitizer and UBSan, a
# short seeded run of each fuzz target, the arm64 build (cross-compiled, its
# tests under qemu-user), and the browser page (WebAssembly under node against
# the optimised native build, and the page in headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each phase's time goes to the end of the output, for where a run's time went.
times=()
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  times+=("$(printf '%-24s %4d s%s' "$name" $((SECONDS - start)) "$( ((status)) && echo ", failed ($status)")")")
  return "$status"
}
trap 'printf "%s\n" "${times[@]}" "total: $SECONDS s"' EXIT

phase "packages" bash scripts/deps.sh test
# The program alone, with the tests' packages hidden from CMake: what the run
# and package commands build on a machine that has only the run stage's packages.
phase "run: build" bash scripts/build.sh run \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
# Four at a time on the native builds: their longest tests mostly wait for the
# program under test on an X server of their own.
phase "default: build" bash scripts/build.sh default
phase "default: tests" ctest --preset default -j4

phase "asan: build" bash scripts/build.sh asan
phase "asan: tests" ctest --preset asan -j4

phase "fuzz: build" bash scripts/build.sh fuzz
phase "fuzz: tests" ctest --preset fuzz -j2

phase "arm64: build" bash scripts/build.sh arm64
phase "arm64: tests" ctest --preset arm64 -j2

phase "wasm: build" bash scripts/build.sh wasm
phase "wasm: tests" ctest --preset wasm
