#!/bin/sh
# The window's name generation and renaming (bench/window_rename.cpp, the main
# window over the headless backend) against kestrune-cli rename, over one
# folder of 600 scanned-like documents of about 1 MB each. The folder is put
# back (hard links) before every run, so each run names and renames all of
# them; both read the same kestrune.ini and kestrune.csv.
#
#   bench/window_benchmark.sh [DOCUMENT_COUNT]
#
# Measured with hyperfine, and the peak memory of one run of each with
# /usr/bin/time.
bench_targets=window_rename
# The real Qt window (bench/qt_window_rename.cpp) from the development build,
# offscreen.
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset dev -S "$source_dir" >/dev/null
cmake --build "$source_dir/build/dev" -j"${KESTRUNE_JOBS:-$(nproc)}" --target qt_window_rename kestrune-pdftext >/dev/null
qt_window=$source_dir/build/dev/qt_window_rename
export QT_QPA_PLATFORM=offscreen
document_count=${1:-600}
bench_name=window-bench
. "$(dirname "$0")/documents.sh"
window=$(dirname "$cli")/window_rename
printf 'Invoice,%%L2_%%Y%%M%%D\r\n' >kestrune.csv
mv docs docs.original
restore='rm -rf docs && cp -al docs.original docs'

hyperfine --warmup 1 --runs 5 --style basic --prepare "$restore" \
  -n "window (headless): generation and renaming" "$window docs 2>/dev/null" \
  -n "window (Qt, offscreen): generation and renaming" "$qt_window docs 2>/dev/null" \
  -n "kestrune-cli rename" "$cli rename docs >/dev/null"
# The Qt window's own figure: from the press on 1004 to the last file renamed.
for run in 1 2 3; do
  sh -c "$restore"
  "$qt_window" docs 2>&1 | grep "from 1004"
done
for run in "$window docs" "$qt_window docs" "$cli rename docs"; do
  sh -c "$restore"
  /usr/bin/time -f "$run: %e s, %M KB at most" sh -c "$run >/dev/null 2>&1"
done
