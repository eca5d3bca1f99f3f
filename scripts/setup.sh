#!/bin/sh
# Prepares a Debian 12 machine for building Keyvista and running its tests:
# the MinGW-w64 i686 cross compiler, 32-bit Wine, a virtual X display with
# xdotool and ImageMagick for the end-to-end tests, and the native tools (clang for
# the fuzz targets; Cairo and fonts metric-compatible with Arial for kblint's pictures;
# setxkbmap for national keymaps; Emscripten, Chromium with its driver and Selenium for
# the layout editor page and its browser tests; Boost's header-only Asio and Beast for the
# browser source's server).
# Safe to run again: when everything is installed it only checks and exits.
set -eu

# The i386 Mesa libraries are what lets Direct3D make a device under Xvfb.
PACKAGES="g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb xdotool x11-utils imagemagick
libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 xauth
cmake ninja-build g++ googletest libbenchmark-dev python3
clang-14 libclang-rt-14-dev
libcairo2-dev fonts-liberation2 fonts-dejavu-core x11-xkb-utils
emscripten chromium chromium-driver python3-selenium
libboost1.81-dev"

missing=""
for p in $PACKAGES; do
  status=$(dpkg-query -W -f '${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing="$missing $p"
done

need_i386=no
dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386 || need_i386=yes

if [ -z "$missing" ] && [ "$need_i386" = no ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages:$missing" >&2
  echo "setup: run as root:" >&2
  echo "  sudo sh $0" >&2
  echo "or by hand:" >&2
  echo "  sudo dpkg --add-architecture i386 && sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi

if [ "$need_i386" = yes ]; then
  dpkg --add-architecture i386
fi
# Other users of the machine may hold apt's locks for a while: wait and try again.
retry() {
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    "$@" && return 0
    echo "setup: '$*' failed (attempt $attempt), apt may be busy; retrying in 30 s" >&2
    sleep 30
  done
  "$@"
}
# A new architecture has no package lists until the next update.
retry apt-get -o DPkg::Lock::Timeout=300 update
export DEBIAN_FRONTEND=noninteractive
retry apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends $missing
echo "setup: installed:$missing"
