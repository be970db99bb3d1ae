#!/usr/bin/env bash
# Installs what is missing, builds torvik (preset "run") and makes its Debian
# package; prints the package's path. Install it with
#   sudo apt-get install ./build/run/torvik_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
bash scripts/build.sh run
(cd build/run && cpack -G DEB >/dev/null)
ls "$PWD"/build/run/torvik_*.deb
