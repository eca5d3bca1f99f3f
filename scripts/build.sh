#!/usr/bin/env bash
# Builds what is asked: native (portable core + unit tests), tsan (the same under
# ThreadSanitizer), asan (the same under AddressSanitizer + UBSan), windows (Keyvista.exe
# and its Windows-side tests), editor (the layout editor page, build-editor/editor).
# Default: native, tsan and windows.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
for what in "${@:-native tsan windows}"; do
  for kind in $what; do
    case "$kind" in
      native)
        cmake -S "$repo" -B "$repo/build-native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        ninja -C "$repo/build-native" -j "$jobs" ;;
      tsan)
        cmake -S "$repo" -B "$repo/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYVISTA_TSAN=ON >/dev/null
        ninja -C "$repo/build-tsan" -j "$jobs" keyvista_unit_tests ;;
      asan)
        cmake -S "$repo" -B "$repo/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYVISTA_ASAN=ON >/dev/null
        ninja -C "$repo/build-asan" -j "$jobs" keyvista_unit_tests ;;
      windows)
        cmake -S "$repo" -B "$repo/build-win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake" >/dev/null
        ninja -C "$repo/build-win" -j "$jobs" ;;
      editor)
        "$repo/scripts/build_editor.sh" "$repo/build-editor/editor" ;;
      *) echo "build.sh: unknown build '$kind'" >&2; exit 2 ;;
    esac
  done
done
