#!/usr/bin/env bash
# Takes a PNG picture of torvik's window on a virtual X server (Xvfb), cropped
# to the window.
#
# Usage: scripts/screenshot.sh [--empty] [OUTPUT.png]
#   OUTPUT.png  where the picture goes (default: docs/screenshot.png in the repository)
#   --empty     the fresh window; otherwise an electron and a positron are first
#               dragged onto the field, so that the picture shows something
# The program is $TORVIK_BINARY, else build/default/app/torvik (built when missing).
# Needs xvfb-run, xdotool, ImageMagick's import and python3 (scripts/deps.sh installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

# The second call, made by xvfb-run on the virtual display: start the program,
# drop the particles, take the picture.
on_display() {
  binary=$1 output=$2 drop=$3
  export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  "$binary" >/dev/null 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT

  # The window's name: its caption in the layout.
  name=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1], encoding="utf-8"))["Form1"]["Caption"])' \
         "$root/resources/unit1.json")
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$name\$" | head -n 1) || true
  [ -n "$window" ] || { echo "screenshot.sh: the window did not appear" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

  # A drag as a hand makes it: press, a few small moves, ten steps to the target.
  drag() {  # source x y, target x y, in the window's client pixels
    local sx=$((X + $1)) sy=$((Y + $2)) tx=$((X + $3)) ty=$((Y + $4)) k
    xdotool mousemove "$sx" "$sy" sleep 0.2 mousedown 1 sleep 0.2
    xdotool mousemove $((sx + 5)) $((sy - 5)) sleep 0.05 mousemove $((sx + 10)) $((sy - 10)) \
            sleep 0.05 mousemove $((sx + 20)) $((sy - 20))
    for k in 1 2 3 4 5 6 7 8 9 10; do
      xdotool mousemove $((sx + 20 + (tx - sx - 20) * k / 10)) $((sy - 20 + (ty - sy + 20) * k / 10))
      sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.2
  }

  sleep 0.5
  if [ "$drop" = 1 ]; then
    drag 136 304 180 110   # the electron icon (Image2) onto the field
    drag 104 304 420 160   # the positron icon (Image1) onto the field
    title=$(xdotool getwindowname "$window")
    [ "$title" = "$name - 粒子数：2" ] || echo "screenshot.sh: the title after two drops is '$title'" >&2
  fi
  xdotool mousemove 1010 760   # off the window: no hint box in the picture
  sleep 0.8
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
}

if [ "${1:-}" = --on-display ]; then
  shift
  on_display "$@"
  exit
fi

drop=1
output=
for arg in "$@"; do
  case $arg in
    --empty) drop=0 ;;
    -h|--help) sed -n '2,10s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "screenshot.sh: unknown option $arg" >&2; exit 2 ;;
    *) output=$arg ;;
  esac
done
output=${output:-$root/docs/screenshot.png}
mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")

binary=${TORVIK_BINARY:-$root/build/default/app/torvik}
[ -x "$binary" ] || bash "$root/scripts/build.sh" default

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (run scripts/deps.sh)" >&2; exit 1; }
done

# -noreset: xdotool's short connections must not make the server reset under the program.
xvfb-run -a -s "-screen 0 1024x768x24 -noreset -nolisten tcp" \
  bash "$root/scripts/screenshot.sh" --on-display "$binary" "$output" "$drop"
echo "$output"
