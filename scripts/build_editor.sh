#!/usr/bin/env bash
# Builds the layout editor page into OUT (default build-editor/editor): the page's own
# files, the program's parser, checker, label escapes, canonical writer and frame
# composition compiled to WebAssembly and embedded in engine.js, the shared painter of
# recorded frames (src/web/painter.js), and the shipped layouts as layouts.js. The folder
# opens by double-click (file://) with no server.
#   scripts/build_editor.sh [OUT]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$repo/build-editor/editor}
objects=$(dirname "$out")/objects
mkdir -p "$out" "$objects"

# Debian's emcc finds its JavaScript helpers only in Debian's node module folder, which a
# node installed elsewhere does not search.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

sources="src/layout/layout_parser.cpp src/layout/label_escapes.cpp src/layout/layout_check.cpp src/layout/key_cover.cpp
src/layout/layout_writer.cpp
src/config/text_ops.cpp src/config/config_store.cpp src/config/settings_defaults.cpp src/config/live_settings.cpp
src/config/colors.cpp src/config/optional_settings.cpp src/config/key_combination.cpp src/render/frame.cpp src/render/mouse_indicator.cpp src/render/font_settings.cpp
src/codes/gamepad_virtual_keys.cpp src/render/pad_paint.cpp src/render/tap_glow.cpp src/render/badges.cpp src/input/gamepad.cpp
src/input/input_state.cpp src/input/pause.cpp src/input/press_counts.cpp src/codes/code_names.cpp src/codes/counter_label.cpp src/platform/files_posix.cpp src/platform/input_lock_posix.cpp
src/platform/text_encoding.cpp src/web/draw_ops.cpp src/web/json_text.cpp
editor/engine.cpp"

flags="-std=c++17 -Os -I$repo/src -Wall -Wextra"
pids=()
objs=()
for s in $sources; do
  o="$objects/$(echo "$s" | tr / _).o"
  objs+=("$o")
  if [ ! -f "$o" ] || [ "$repo/$s" -nt "$o" ] || [ -n "$(find "$repo/src" "$repo/editor" -name '*.h' -newer "$o" -print -quit)" ]; then
    em++ $flags -c "$repo/$s" -o "$o" &
    pids+=($!)
  fi
done
for p in "${pids[@]+"${pids[@]}"}"; do wait "$p"; done

exports='["_malloc","_free","_kv_init","_kv_open","_kv_new","_kv_document","_kv_check","_kv_frame","_kv_settings",
"_kv_set_rect","_kv_move","_kv_set_code","_kv_set_flags","_kv_set_label","_kv_add_key","_kv_duplicate","_kv_delete",
"_kv_set_canvas","_kv_set_category","_kv_set_file_name","_kv_text","_kv_text_size","_kv_codes","_kv_live_frame",
"_kv_labels_of"]'
# One file, wasm included: browsers refuse to fetch a .wasm beside a page opened from disk.
em++ -Os "${objs[@]}" -o "$out/engine.js" -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createKeyvistaEngine \
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 \
  -sEXPORTED_FUNCTIONS="$(echo $exports | tr -d ' \n')" \
  -sEXPORTED_RUNTIME_METHODS='["ccall","HEAPU8","UTF8ToString","stringToUTF8","lengthBytesUTF8"]'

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
