#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan), replays every seed and every saved
# reproducer once, then fuzzes each target for a short while (default 30 s), as many at a
# time as there are cores (at most 4). A failing input is left in build-fuzz/artifacts/.
#   scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build="$repo/build-fuzz"
fuzz="$repo/tests/fuzz"
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

CC=clang-14 CXX=clang++-14 cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKEYVISTA_FUZZ=ON >/dev/null
ninja -C "$build" -j "$jobs" fuzz_targets >/dev/null

targets=$(tr "\n" " " <"$fuzz/targets.txt")
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for target in $targets; do
  inputs=$(find "$fuzz/corpus/$target" "$fuzz/reproducers/$target" -type f ! -name .keep 2>/dev/null)
  [ -n "$inputs" ] || continue
  # shellcheck disable=SC2086
  if ! "$build/${target}_fuzz" $inputs >"$build/replay-$target.log" 2>&1; then
    echo "fuzz: $target fails on a saved input:"; tail -30 "$build/replay-$target.log"; status=1
  fi
done
echo "fuzz: replayed the corpus and reproducers of: $targets"

run_target() {
  local target=$1 seconds=$2 build=$3 fuzz=$4
  local work="$build/work/$target" artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  if "$build/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$fuzz/corpus/$target" \
       >"$build/fuzz-$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$build/fuzz-$target.log")"
  else
    echo "fuzz: $target FAILED; the input is in $artifacts (add it to tests/fuzz/reproducers/$target once fixed)"
    tail -40 "$build/fuzz-$target.log"
    return 1
  fi
}
export -f run_target
# shellcheck disable=SC2086
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$build" "$fuzz" || status=1
exit $status
