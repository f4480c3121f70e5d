#!/usr/bin/env bash
# Builds and runs every test: the unit, dialog and command-line tests, the
# Qt window tests on the offscreen platform, the same tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows programs under
# Wine, the packages (built, checked, the Debian one installed, run and
# removed), and a short fuzzing run.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
scripts/install-deps.sh test
jobs=$(nproc)

echo "== tests (development build, with the window)"
cmake --preset dev -G Ninja >/dev/null
cmake --build --preset dev -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --preset dev -j "$jobs"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize -G Ninja >/dev/null
cmake --build --preset sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j "$jobs"

echo "== the Windows programs, cross-built and tested under Wine"
scripts/test-windows.sh

echo "== the packages"
scripts/test-package.sh

echo "== fuzzing"
scripts/fuzz.sh "${KESTRUNE_FUZZ_SECONDS:-60}"
