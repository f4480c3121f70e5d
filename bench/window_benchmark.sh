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
# documents.sh takes its two arguments as positional parameters: dash's "."
# passes none of its own.
set -- "${1:-600}" window-bench
. "$(dirname "$0")/documents.sh"
window=$(dirname "$cli")/window_rename
printf 'Invoice,%%L2_%%Y%%M%%D\r\n' >kestrune.csv
mv docs docs.original
restore='rm -rf docs && cp -al docs.original docs'

hyperfine --warmup 1 --runs 5 --style basic --prepare "$restore" \
  -n "window: generation and renaming" "$window docs 2>/dev/null" \
  -n "kestrune-cli rename" "$cli rename docs >/dev/null"
for run in "$window docs" "$cli rename docs"; do
  sh -c "$restore"
  /usr/bin/time -f "$run: %e s, %M KB at most" sh -c "$run >/dev/null 2>&1"
done
