#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing torvik need,
# when any is missing, and the browser page's test tools from npm (pinned by
# web/test/package-lock.json). Used by scripts/run.sh, scripts/test.sh and
# scripts/web.sh.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev locales
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils xclip openbox imagemagick
  fonts-ipafont-gothic
  desktop-file-utils appstream python3
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# node and npm: Debian's, unless the machine has them already (node 20 here).
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Playwright's driver (no browser of its own: the tests use Debian's chromium)
# and axe, as the lockfile pins them; again only when they are not there yet.
cd "$(dirname "$0")/../web/test"
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
