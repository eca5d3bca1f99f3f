#!/usr/bin/env bash
# Builds the layout editor page into OUT (default build-editor/editor): the page's own
# files, the program's parser, checker, label escapes, canonical writer and frame
# composition compiled to WebAssembly from the composition target and embedded in
# engine.js, the shared painter of recorded frames (src/web/painter.js), and the shipped
# layouts as layouts.js. The folder opens by double-click (file://) with no server.
#   scripts/build_editor.sh [OUT]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$repo/build-editor/editor}
mkdir -p "$out"

# Debian's emcc finds its JavaScript helpers only in Debian's node module folder, which a
# node installed elsewhere does not search.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# The engine is the CMake target keyvista_engine (cmake/editor_engine.cmake): the
# composition set the program draws its frames with, and the settings-file reading.
cmake_build=$(dirname "$out")/cmake
if ! emcmake cmake -S "$repo" -B "$cmake_build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS=-Os \
    >"$cmake_build.log" 2>&1; then
  cat "$cmake_build.log" >&2
  exit 1
fi
ninja -C "$cmake_build" --quiet keyvista_engine
cp "$cmake_build/engine.js" "$out/engine.js"

cp "$repo"/editor/index.html "$repo"/editor/editor.js "$repo"/editor/editor.css "$repo"/editor/keymaps.js "$out/"
# The painter of the recorded frames, which every page that shows frames shares.
cp "$repo"/src/web/painter.js "$out/"
# The shipped layouts, for starting from one without reading files the page may not fetch.
python3 - "$repo/layouts" "$out/layouts.js" <<'PY'
import json, os, sys
folder, target = sys.argv[1], sys.argv[2]
files = {n: open(os.path.join(folder, n), "rb").read().decode("latin-1") for n in sorted(os.listdir(folder)) if n.endswith(".kb")}
with open(target, "w", encoding="utf-8") as f:
    f.write("// The shipped layouts, as their bytes (one character per byte).\nvar KEYVISTA_LAYOUTS = " + json.dumps(files, indent=0) + ";\n")
PY
echo "editor: $out ($(stat -c %s "$out/engine.js") bytes of engine.js)"
