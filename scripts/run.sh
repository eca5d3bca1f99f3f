#!/usr/bin/env bash
# Sets up the machine, builds Keyvista.exe and runs it under Wine from an install folder
# (out/install: the exe and the shipped layouts; the settings file is kept there between
# runs). Uses $DISPLAY when there is one; otherwise a private virtual display, leaving a
# screenshot of the window in out/keyvista.png and ending the program after a few seconds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/setup.sh"
"$repo/scripts/build.sh" windows

install="$repo/out/install"
mkdir -p "$install"
cp "$repo/build-win/Keyvista.exe" "$install/"
cp "$repo"/layouts/*.kb "$install/"

export WINEPREFIX="$repo/out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix in $WINEPREFIX (once)..."
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

if [ -n "${DISPLAY:-}" ]; then
  cd "$install" && exec wine ./Keyvista.exe
fi

# No display: a private one, a screenshot, then an orderly close so the settings are saved.
# Xvfb picks a free display itself and writes its number to the given descriptor.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do
  [ -s "$displayfile" ] && break
  kill -0 $xvfb 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$displayfile" ]; then echo "Xvfb did not start" >&2; exit 1; fi
display=:$(head -n 1 "$displayfile")
export DISPLAY=$display
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
(cd "$install" && wine ./Keyvista.exe) &
program=$!
for _ in $(seq 50); do
  window=$(xdotool search --name '^Keyvista v0.17b$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -z "${window:-}" ]; then echo "Keyvista did not open its window" >&2; exit 1; fi
sleep 2
import -display "$display" -window root "$repo/out/keyvista.png"
echo "Screenshot of the running program: $repo/out/keyvista.png"
# Alt+F4 over the window: the same close a user makes, so the settings are saved.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key alt+F4
wait "$program" || true
wineserver -k 2>/dev/null || true
