#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing torvik need,
# when any is missing. Used by scripts/run.sh (deps.sh run: what building and
# running the program needs) and scripts/test.sh (deps.sh test: everything,
# including the arm64 cross-build, which adds the arm64 architecture to dpkg).
set -euo pipefail

what=${1:-test}

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  fonts-ipafont-gothic
)
if [ "$what" = test ]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev locales
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-utils xclip openbox imagemagick
    desktop-file-utils appstream python3
    # arm64: cross compiler, emulator, and the arm64 libraries the build links
    crossbuild-essential-arm64 qemu-user
    qt6-base-dev:arm64 libgl-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libmpfr-dev:arm64
  )
fi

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
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
[ $updated -eq 1 ] || "${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
