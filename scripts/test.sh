#!/usr/bin/env bash
# Installs what is missing, builds torvik and runs every test: the optimised
# build, the same tests under AddressSanitizer, LeakSanitizer and UBSan, a
# short seeded run of each fuzz target, the arm64 build (cross-compiled, its
# tests under qemu-user), and the browser page (WebAssembly under node against
# the optimised native build, and the page in headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
bash scripts/build.sh default
ctest --preset default -j2

bash scripts/build.sh asan
ctest --preset asan -j2

bash scripts/build.sh fuzz
ctest --preset fuzz -j2

bash scripts/build.sh arm64
ctest --preset arm64 -j2

bash scripts/build.sh wasm
ctest --preset wasm
