#!/usr/bin/env bash
# The browser page: installs what is missing, builds it (preset "wasm", with
# Debian's emscripten) and serves it on this machine for a person to try.
#
#   scripts/web.sh [PORT]          build and serve at http://localhost:PORT/ (default 8000)
#   scripts/web.sh --build         build only: the page's folder is build/wasm/web/site, and the
#                                  same page in one file is build/wasm/web/torvik.html
#   scripts/web.sh --screenshot    build, then take docs/web-screenshot.png in headless Chromium
# Any web server can serve the folder; it works offline after the first visit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh web
bash scripts/build.sh wasm
site=build/wasm/web/site
case ${1:-} in
  --build) echo "$site"; exit 0 ;;
  --screenshot) exec node tests/page/screenshot.mjs docs/web-screenshot.png ;;
esac
port=${1:-8000}
echo "torvik: http://localhost:$port/ (Ctrl+C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
