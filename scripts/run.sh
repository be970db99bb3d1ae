#!/usr/bin/env bash
# Installs what is missing, builds torvik and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
bash scripts/build.sh default
exec ./build/default/app/torvik "$@"
