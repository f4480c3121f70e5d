#!/usr/bin/env bash
# Builds the Windows programs (preset "windows": mingw-w64, linked
# statically) and runs their tests under Wine, in a Wine prefix of its own in
# build/windows/wine-prefix, and the window program's smoke test on a
# virtual display. Needs no display of its own: as root in CI, DISPLAY unset.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
scripts/install-deps.sh windows
# The preset dev's make_scan draws the recognition row's test scans (Qt).
scripts/install-deps.sh run
# poppler and Tesseract for the worker program, built once and kept.
scripts/build-windows-deps.sh
jobs=${KESTRUNE_JOBS:-$(nproc)}

echo "== the Linux programs the Windows ones are compared with, and make_scan (preset dev)"
cmake --preset dev -G Ninja >/dev/null
cmake --build --preset dev -j "$jobs" --target make_scan kestrune-cli

echo "== Windows build (mingw-w64)"
cmake --preset windows -G Ninja -DKESTRUNE_HOST_MAKE_SCAN="$source_dir/build/dev/make_scan" >/dev/null
cmake --build --preset windows -j "$jobs"

# The same Wine settings as the test preset: quiet, and no dialogs offering
# to install Mono or Gecko at the first start.
export WINEPREFIX="$source_dir/build/windows/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== a Wine prefix in build/windows/wine-prefix"
  # Its first start talks about the 32-bit half that the tests do not need;
  # the log is shown only when it fails.
  if ! wineboot -i >build/windows/wine-prefix.log 2>&1; then
    cat build/windows/wine-prefix.log >&2
    exit 1
  fi
  timeout 60 wineserver -w
fi

echo "== tests under Wine"
ctest --preset windows

echo "== the text of rows 5 and 6, Windows against Linux"
scripts/compare-windows-text.sh build/dev build/windows

echo "== the window program under Wine (smoke test)"
scripts/smoke-windows.sh build/windows
