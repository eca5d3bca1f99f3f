#!/usr/bin/env bash
# A long fuzzing campaign: every target until it has run the given number of inputs
# (default 10 million) or the time cap per target is reached, a few targets at a time,
# each on its own growing corpus under build-fuzz/campaign/ (seeded from tests/fuzz/corpus).
# Prints the inputs each target ran; failing inputs are left in build-fuzz/campaign/artifacts/.
# To keep new seeds, minimise them into the repository with -merge=1 (see the README).
#   scripts/fuzz-campaign.sh [inputs-per-target] [targets-at-a-time] [max-seconds-per-target]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10000000}
parallel=${2:-4}
cap=${3:-0}
build="$repo/build-fuzz"
fuzz="$repo/tests/fuzz"
campaign="$build/campaign"

CC=clang-14 CXX=clang++-14 cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKEYVISTA_FUZZ=ON >/dev/null
ninja -C "$build" -j "$parallel" fuzz_targets >/dev/null
mkdir -p "$campaign"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

campaign_target() {
  local target=$1 runs=$2 cap=$3 build=$4 fuzz=$5 campaign=$6
  mkdir -p "$campaign/$target" "$campaign/artifacts/$target"
  local started=$SECONDS rc=0
  "$build/${target}_fuzz" -runs="$runs" -max_total_time="$cap" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$campaign/artifacts/$target/" "$campaign/$target" "$fuzz/corpus/$target" \
    >"$campaign/$target.log" 2>&1 || rc=$?
  local executed
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$campaign/$target.log" | tail -1)
  echo "$target ${executed:-?} inputs in $((SECONDS - started)) s, exit $rc, $(date -u +%Y-%m-%d)" | tee -a "$campaign/summary.txt"
  return $rc
}
export -f campaign_target
status=0
xargs -P "$parallel" -I{} bash -c 'campaign_target "$@"' _ {} "$runs" "$cap" "$build" "$fuzz" "$campaign" \
  <"$fuzz/targets.txt" || status=1
exit $status
