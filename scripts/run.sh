#!/usr/bin/env bash
# Installs what is missing, builds torvik (the program alone: preset "run", no
# tests) and starts it. Arguments go to the program: scripts/run.sh lesson.torvik
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
bash scripts/build.sh run
exec ./build/run/app/torvik "$@"
