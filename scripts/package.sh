#!/usr/bin/env bash
# Builds the Windows release: out/Keyvista-win32.zip, holding a folder "Keyvista" with the
# stripped Keyvista.exe, every shipped layout (layouts/*.kb), README.txt for Windows users,
# LICENSE.txt, the layout editor page (editor/, built by scripts/build_editor.sh) and, when
# the build has it, kblint.exe; and out/Keyvista-win32.zip.sha256.
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]
# BUILD_DIR defaults to build-win (built first when it has no Keyvista.exe), OUT_DIR to out.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-win}
out=${2:-$repo/out}
if [ ! -f "$build/Keyvista.exe" ] && [ "$build" = "$repo/build-win" ]; then
  "$repo/scripts/build.sh" windows
fi
[ -f "$build/Keyvista.exe" ] || { echo "package: no Keyvista.exe in $build" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder="$stage/Keyvista"
mkdir -p "$folder" "$out"
i686-w64-mingw32-strip -o "$folder/Keyvista.exe" "$build/Keyvista.exe"
if [ -f "$build/kblint.exe" ]; then
  i686-w64-mingw32-strip -o "$folder/kblint.exe" "$build/kblint.exe"
fi
cp "$repo"/layouts/*.kb "$folder/"
"$repo/scripts/build_editor.sh" "$repo/build-editor/editor" >/dev/null
cp -r "$repo/build-editor/editor" "$folder/editor"
# Notepad before Windows 10 1809 shows a text with bare line feeds on one line.
sed 's/\r*$/\r/' "$repo/packaging/README.txt" >"$folder/README.txt"
sed 's/\r*$/\r/' "$repo/LICENSE.txt" >"$folder/LICENSE.txt"

# The same files give the same zip: names sorted, one fixed time stamp, no extra fields.
python3 - "$stage" "$out/Keyvista-win32.zip" <<'PY'
import os, sys, zipfile
stage, target = sys.argv[1], sys.argv[2]
names = sorted(os.path.relpath(os.path.join(d, f), stage) for d, _, files in os.walk(stage) for f in files)
with zipfile.ZipFile(target + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name in names:
        info = zipfile.ZipInfo(name.replace(os.sep, "/"), date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        with open(os.path.join(stage, name), "rb") as f:
            z.writestr(info, f.read())
os.replace(target + ".part", target)
PY
(cd "$out" && sha256sum Keyvista-win32.zip >Keyvista-win32.zip.sha256)
echo "package: $out/Keyvista-win32.zip ($(stat -c %s "$out/Keyvista-win32.zip") bytes)"
