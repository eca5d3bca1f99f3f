#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: native unit tests (plain,
# under ThreadSanitizer and under ASan + UBSan), the fuzz targets for a short while, the
# layout editor page in headless Chromium, the Windows-side tests under Wine, and the end-to-end tests that
# drive the real Keyvista.exe under Wine in a private X display.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/setup.sh"
"$repo/scripts/build.sh" native tsan asan windows editor
# The Windows release (out/Keyvista-win32.zip); the end-to-end tests also unzip their own.
"$repo/scripts/package.sh"

status=0
echo "== native unit tests"
(cd "$repo/build-native" && ctest --output-on-failure -j "$(nproc)") || status=1
echo "== native unit tests under ThreadSanitizer"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$repo/build-tsan/keyvista_unit_tests" --gtest_brief=1 || status=1
echo "== native unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
ASAN_OPTIONS="detect_leaks=1 abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  "$repo/build-asan/keyvista_unit_tests" --gtest_brief=1 || status=1
echo "== fuzz targets: the saved inputs, then 30 s each"
"$repo/scripts/fuzz.sh" 30 || status=1
echo "== layout editor page in headless Chromium, opened from the unzipped release"
# Debian's Selenium is that of Debian's python3, which need not be the first on the PATH.
release=$(mktemp -d)
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$repo/out/Keyvista-win32.zip" "$release/Keyvista Ünïcode"
KEYVISTA_EDITOR_DIR="$release/Keyvista Ünïcode/Keyvista/editor" /usr/bin/python3 "$repo/tests/editor/test_editor.py" || status=1
rm -rf "$release"
echo "== Windows-side tests and end-to-end tests under Wine"
# Their checks of what the screen shows within a time fail for want of CPU when several
# checkouts on one machine run them at once: each run takes one of nproc/5 slots (a lock
# file each) and waits for a free one. A lone run, as in CI, finds its slot free at once.
slots=$(( $(nproc) / 5 )); [ "$slots" -ge 1 ] || slots=1
while :; do
  for slot in $(seq 1 "$slots"); do
    # -o: the lock is not handed down to the wineserver and Xvfb the tests start.
    rc=0
    flock -o -n -E 75 "${TMPDIR:-/tmp}/keyvista-wine-tests.$slot" \
      env KEYVISTA_WIN_BUILD="$repo/build-win" bash -c 'cd "$KEYVISTA_WIN_BUILD" && ctest --output-on-failure' || rc=$?
    [ "$rc" -eq 75 ] || break 2
  done
  [ -n "${waited:-}" ] || echo "test.sh: every slot for the Wine tests is taken; waiting for one" >&2
  waited=yes
  sleep 10
done
[ "$rc" -eq 0 ] || status=1
exit $status
