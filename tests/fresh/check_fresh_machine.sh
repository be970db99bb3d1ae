#!/usr/bin/env bash
# Tries the README's commands as a new user would, on a fresh Debian 12: a
# minimal system made by debootstrap from Debian's packages (no compiler, no
# X, no sudo), with this checkout's committed state cloned into it.
#
#   tests/fresh/check_fresh_machine.sh [DIR]     (as root; DIR default /var/tmp/torvik-fresh)
#
# In that system, one after the other:
#   1. bash scripts/run.sh --version    installs the run stage's packages, builds the
#                                       program alone and runs it
#   2. bash scripts/run.sh              again: nothing is compiled, and the window starts
#                                       (offscreen) and is still up after 10 s
#   3. bash scripts/web.sh --build      the page and its one-file form
#   4. bash scripts/package.sh          the Debian package, then installed with apt-get
#                                       and started as `torvik --version`
# Each step's time and the end result are printed; the system is removed at the end
# (KEEP=1 keeps it). Takes 20-30 minutes on a 2-core machine, most of it apt.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "check_fresh_machine.sh: run as root (it uses chroot)" >&2; exit 2; }
cd "$(dirname "$0")/../.."
source_dir=$PWD
dir=${1:-/var/tmp/torvik-fresh}

command -v debootstrap >/dev/null || {
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap; }

# The mirror apt already uses here.
mirror=$( (grep -rhoE '^(URIs:|deb) +https?://[^ ]+' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true) |
         awk '$2 ~ /\/debian\/?$/ {print $2; exit}')
mirror=${mirror:-http://deb.debian.org/debian}

unmount() {
  for m in dev/pts dev sys proc; do
    mountpoint -q "$dir/$m" && umount -l "$dir/$m" || true
  done
}
cleanup() {
  unmount
  [ "${KEEP:-0}" = 1 ] || rm -rf --one-file-system "$dir"
}
trap cleanup EXIT

times=()
step() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  if "$@"; then
    times+=("$(printf '%-36s %4d s' "$name" $((SECONDS - start)))")
  else
    times+=("$(printf '%-36s %4d s, FAILED' "$name" $((SECONDS - start)))")
    printf '%s\n' "${times[@]}"
    exit 1
  fi
}
in_root() { chroot "$dir" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            LANG=C.UTF-8 bash -c "set -euo pipefail; cd /root/torvik; $1"; }

rm -rf --one-file-system "$dir"
step "debootstrap minbase bookworm" debootstrap --variant=minbase bookworm "$dir" "$mirror" >/dev/null
cp /etc/resolv.conf "$dir/etc/resolv.conf"
mount -t proc proc "$dir/proc"
mount --rbind /sys "$dir/sys"
mount --bind /dev "$dir/dev"
mount --bind /dev/pts "$dir/dev/pts"
# The committed state, as a clone would have it (git is not in the new system).
git clone -q --no-hardlinks "$source_dir" "$dir/root/torvik"

step "run.sh --version (install, build)" in_root 'bash scripts/run.sh --version | tee /tmp/version && grep -q "^torvik " /tmp/version'
step "no test was built" in_root '! find build/run -name "*_tests" -type f | grep . && [ ! -d build/run/tests/model ]'
step "run.sh again: no compiling, window up" in_root '
  bash scripts/build.sh run | tee /tmp/rebuild
  grep -q "no work to do" /tmp/rebuild
  status=0
  QT_QPA_PLATFORM=offscreen timeout 10 bash scripts/run.sh || status=$?
  [ $status -eq 124 ] || { echo "the window ended by itself (exit $status) before 10 s"; exit 1; }'
step "web.sh --build" in_root 'bash scripts/web.sh --build && test -s build/wasm/web/site/torvik.wasm && test -s build/wasm/web/site/index.html && test -s build/wasm/web/torvik.html'
step "package.sh, installed, started" in_root '
  deb=$(bash scripts/package.sh | tail -1)
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
  torvik --version'
printf '%s\n' "${times[@]}" "all passed in $SECONDS s"
