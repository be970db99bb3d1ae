#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing torvik need,
# when any is missing, and the browser page's test tools from npm (pinned by
# tests/page/package-lock.json). Each script asks for the stage it needs:
#
#   deps.sh run    what building and running the program needs (scripts/run.sh)
#   deps.sh package  that, and what making its Debian package needs (scripts/package.sh)
#   deps.sh web    that, and what building the browser page needs (scripts/web.sh)
#   deps.sh fuzz   what building and running the fuzz targets needs (scripts/fuzz.sh):
#                  clang's libFuzzer and the model's test libraries, no Qt
#   deps.sh test   everything (scripts/test.sh, the default): the test tools, the
#                  browser page and its test tools, and the arm64 cross-build,
#                  for which the arm64 architecture is added to dpkg
set -euo pipefail

what=${1:-test}

build=(build-essential cmake ninja-build pkg-config)
run=(qt6-base-dev libgl-dev libxcb1-dev qt6-translations-l10n fonts-ipafont-gothic)
# CPack's Debian package finds the program's libraries with dpkg-shlibdeps,
# which asks file(1) what each file is.
package=(file)
# emscripten and esbuild make the page, ImageMagick writes its icons.
web=(emscripten esbuild chromium python3 imagemagick)
# The model's tests with their MPFR reference, which the fuzz targets share.
model_tests=(googletest libgtest-dev libgmock-dev libmpfr-dev)
fuzz=(clang libclang-rt-14-dev)
test=(
  libbenchmark-dev locales
  # Qt's own accessibility switch, which the tests turn on as a screen reader would
  qt6-base-private-dev
  xvfb xauth xdotool x11-utils xclip openbox
  # the page's other browser engines: Firefox (driven over WebDriver BiDi) and WebKit (MiniBrowser)
  firefox-esr webkit2gtk-driver
  desktop-file-utils appstream
  # the package checked as a distribution checks it, and timing tests under load
  lintian devscripts stress-ng
  # arm64: cross compiler, emulator, and the arm64 libraries the build links
  crossbuild-essential-arm64 qemu-user
  qt6-base-dev:arm64 libgl-dev:arm64 libxcb1-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libmpfr-dev:arm64
  qt6-base-private-dev:arm64
)

case $what in
  run)  packages=("${build[@]}" "${run[@]}") ;;
  package) packages=("${build[@]}" "${run[@]}" "${package[@]}") ;;
  web)  packages=("${build[@]}" "${run[@]}" "${web[@]}") ;;
  fuzz) packages=("${build[@]}" "${model_tests[@]}" "${fuzz[@]}") ;;
  test) packages=("${build[@]}" "${run[@]}" "${web[@]}" "${package[@]}" "${model_tests[@]}" "${fuzz[@]}" "${test[@]}") ;;
  *) echo "deps.sh: unknown stage '$what' (run, package, web, fuzz or test)" >&2; exit 2 ;;
esac

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

updated=0
if [ "$what" = test ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg (for the arm64 cross-build)"
  "${sudo[@]}" dpkg --add-architecture arm64
  "${sudo[@]}" apt-get update -q
  updated=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# node and npm: Debian's, unless the machine has them already.
if [ "$what" = web ] || [ "$what" = test ]; then
  command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ $updated -eq 1 ] || "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Playwright's driver and puppeteer-core (no browser of their own: the tests use
# Debian's chromium and firefox-esr) and axe, as the lockfile pins them; again
# only when they are not there yet.
if [ "$what" = test ]; then
  cd "$(dirname "$0")/../tests/page"
  if [ ! -d node_modules/playwright-core ] || [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
fi
