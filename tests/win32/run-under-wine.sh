#!/bin/sh
# Runs a command (normally "wine test.exe ...") on a private Xvfb display with a private
# Wine prefix, so Windows-level tests never touch a user's display or ~/.wine.
# Usage: run-under-wine.sh PREFIX_DIR COMMAND [ARGS...]
# The prefix is made on first use and kept for later runs (booting one takes ~10 s).
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 PREFIX_DIR COMMAND [ARGS...]" >&2
  exit 2
fi
prefix=$1
shift

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono/Gecko prompts on first boot

# Xvfb picks a free display itself and reports its number through the fd.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfbpid=$!
cleanup() {
  kill "$xvfbpid" 2>/dev/null
  wait "$xvfbpid" 2>/dev/null
  rm -f "$displayfile"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

tries=0
while [ ! -s "$displayfile" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$xvfbpid" 2>/dev/null; then
    echo "run-under-wine: Xvfb did not start" >&2
    exit 3
  fi
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$displayfile")"

if [ ! -f "$prefix/keyvista-ready" ]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # Unmanaged windows: no 2 s delay on every hide or destroy without a window manager.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$prefix/keyvista-ready"
fi

"$@"
rc=$?
# Let this prefix's wineserver end before its display goes away.
wineserver -w
exit $rc
