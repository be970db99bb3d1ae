#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang++) and runs each of them,
# or only the ones named, for a number of seconds (default 60). Each run starts
# from a copy of the target's committed corpus in a scratch directory, so what
# the fuzzer adds never lands in the repository. An input that makes a target
# fail is kept under build/fuzz/artifacts/.
#
#   scripts/fuzz.sh                          every target, 60 s each
#   scripts/fuzz.sh fuzz_step 300            one target, 5 minutes
#   scripts/fuzz.sh 30 -- -max_len=512       extra flags go to libFuzzer
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
names=()
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --) shift; extra=("$@"); break ;;
    '' | *[!0-9]*) names+=("$1") ;;
    *) seconds=$1 ;;
  esac
  shift
done

bash scripts/deps.sh fuzz
bash scripts/build.sh fuzz

# The targets as fuzz/CMakeLists.txt lists them for this processor.
mapfile -t all <build/fuzz/fuzz/targets.txt
targets=()
for name in "${names[@]}"; do
  if [[ " ${all[*]} " != *" $name "* ]]; then
    echo "unknown target '$name'; the targets are: ${all[*]}" >&2
    exit 2
  fi
  targets+=("$name")
done
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for t in "${targets[@]}"; do
  mkdir "$work/$t"
  cp fuzz/corpus/"$t"/* "$work/$t/"
  log=$work/$t.log
  echo "== $t: ${seconds} s"
  if "build/fuzz/fuzz/$t" -max_total_time="$seconds" -artifact_prefix="$artifacts/$t-" \
      "${extra[@]}" "$work/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 executions in \2 s/p' "$log")
    echo "$t: ${runs:-? executions (no summary line)}, corpus grew to $(ls "$work/$t" | wc -l) inputs"
  else
    tail -n 60 "$log"
    echo "$t: FAILED after $(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#') executions;" \
         "the input is under $artifacts/" >&2
    status=1
  fi
done
exit $status
