#!/usr/bin/env bash
# Builds the Windows programs into build/windows: kestrune.exe (the window),
# kestrune-cli.exe and the worker kestrune-pdftext.exe, cross-compiled with mingw-w64 and linked statically,
# so each runs without any DLL beside it.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
scripts/install-deps.sh windows
# poppler and Tesseract for the worker program, built once and kept.
scripts/build-windows-deps.sh
jobs=${KESTRUNE_JOBS:-$(nproc)}

cmake --preset windows -G Ninja >/dev/null
targets=(kestrune kestrune-cli kestrune-pdftext)
cmake --build --preset windows -j "$jobs" --target "${targets[@]}"
for target in "${targets[@]}"; do echo "build/windows/$target.exe"; done
