#!/usr/bin/env bash
# Builds and runs every test: the unit, dialog and command-line tests, the
# Qt window tests on the offscreen platform, the same tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows programs under
# Wine, the packages (built, checked, the Debian one installed on this
# machine, run and removed again), and a short fuzzing run. Each step says
# what it does as it starts. KESTRUNE_JOBS sets the number of build and test
# jobs of every step (default: the number of processors).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
scripts/install-deps.sh test
jobs=${KESTRUNE_JOBS:-$(nproc)}
export KESTRUNE_JOBS=$jobs
echo "== $jobs jobs (KESTRUNE_JOBS)"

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

echo "== the packages: built and checked; the Debian one installed on this machine, run and removed again"
scripts/test-package.sh

echo "== fuzzing for ${KESTRUNE_FUZZ_SECONDS:-60} seconds"
scripts/fuzz.sh "${KESTRUNE_FUZZ_SECONDS:-60}"
