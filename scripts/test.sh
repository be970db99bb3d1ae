#!/usr/bin/env bash
# Installs what is missing, builds torvik and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh default
ctest --preset default -j2
