#!/bin/sh
# The whole corpus shape, in one run: for each of rows 0 to 4 a folder of
# COUNT one-page scans of 0.8 to 1.3 MB in that row's layout, each page a
# scanned page as the scanners' high-compression mode writes it (a Flate
# mask of 3.9 MB inflated, far larger than the output area, over a JPEG
# background) beside the text layer (make_documents --scan mrc). Per row:
#   kestrune-cli extract, one process per document, against pdftotext per file
#   kestrune-cli names (all processors) and search (a word only in the last
#   document) per folder, against pdftotext per file and pdfgrep -r
#   names --jobs 1 and the one-thread floors (bench/read_floors.cpp): every
#   file read and scanned once; and every Flate stream inflated in one call
#   by zlib, by libdeflate
# Before the figures, every document's extract output, and each folder's
# names and search output, is compared (cmp) with kestrune-cli built from
# REVISION (default ce3acd1) in the same run. Then the ratios: extract per
# row against pdftotext, the geometric means over the rows of names and
# search against pdftotext / pdfgrep and against the floors (read and scan
# for rows 0, 1, 4; libdeflate for rows 2 and 3), names with all workers
# against one on row 0, and the peak memory of names with one worker and
# with all (/usr/bin/time).
#
#   bench/corpus_benchmark.sh [COUNT [REVISION]]
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench): the
# loops of one process per document in 5 runs through the shell, the
# commands over a folder in 30 runs without one; every figure a median.
set -eu
count=${1:-60}
revision=${2:-ce3acd1}
jobs=8

cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build build/bench -j"$jobs" --target kestrune-cli make_documents >/dev/null
cli=$root/build/bench/kestrune-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-corpus-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The floors, and the earlier revision, built here.
c++ -std=c++20 -O2 "$root/bench/read_floors.cpp" -lz -ldeflate -o read_floors
mkdir reference
git -C "$root" archive "$revision" | tar -x -C reference
cmake -S reference -B reference/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_WITH_QT=OFF \
  -DKESTRUNE_TESTS=OFF >/dev/null
cmake --build reference/build -j"$jobs" --target kestrune-cli >/dev/null
before=$work/reference/build/kestrune-cli

families="tx rksj stratos paperline harvel"
row=0
for family in $families; do
  mkdir "$family"
  "$root/build/bench/make_documents" --family "$family" --scan mrc "$family" "$count" 500000
  pdftotext "$family/doc_0001.pdf" - | grep -q "Invoice number 1" || { echo "pdftotext reads no text in $family" >&2; exit 1; }
done
printf 'Invoice,%%L2_\r\n' >kestrune.csv
echo "$count documents a row, $(du -sm $families | awk '{ s += $1 } END { print s }') MB in all"

# Byte for byte the output of the earlier revision, and every document named.
last=$(ls tx | tail -n 1)
row=0
for family in $families; do
  for f in "$family"/*.pdf; do
    "$cli" extract --profile $row "$f" >now.out 2>&1 || true
    "$before" extract --profile $row "$f" >before.out 2>&1 || true
    cmp -s now.out before.out || { echo "row $row: extract of $f differs from $revision" >&2; exit 1; }
  done
  "$cli" names --profile $row "$family" >now.out 2>&1
  "$before" names --profile $row "$family" >before.out 2>&1
  cmp -s now.out before.out || { echo "row $row: names differs from $revision" >&2; exit 1; }
  test "$(grep -c 'Invoice number' now.out)" -eq "$count" || { echo "row $row names not every document" >&2; exit 1; }
  "$cli" search --profile $row ZEPHYRQUARTZ "$family" >now.out 2>&1
  "$before" search --profile $row ZEPHYRQUARTZ "$family" >before.out 2>&1
  cmp -s now.out before.out || { echo "row $row: search differs from $revision" >&2; exit 1; }
  test "$(cat now.out)" = "$last" || { echo "row $row does not find the last document" >&2; exit 1; }
  row=$((row + 1))
done
echo "extract, names and search give the same bytes as $revision on every document and row"
echo "$(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg) before the figures"

row=0
for family in $families; do
  files=$(echo "$family"/*.pdf)
  case $row in 2 | 3) floors="zlib libdeflate" ;; *) floors="scan" ;; esac
  echo
  echo "== row $row ($family)"
  # The loops of one process per document need a shell; each run is some
  # hundred processes, so five runs are enough.
  hyperfine --warmup 1 --runs 5 --style basic --export-csv "row$row-loops.csv" \
    -n "extract" "for f in $family/*.pdf; do $cli extract --profile $row \"\$f\"; done >/dev/null" \
    -n "extract $revision" "for f in $family/*.pdf; do $before extract --profile $row \"\$f\"; done >/dev/null" \
    -n "pdftotext" "for f in $family/*.pdf; do pdftotext \"\$f\" -; done >/dev/null" | grep -E '^(Benchmark|  Time)'
  # One process per folder, started without a shell (-N; its output is
  # dropped), in 30 runs: a run of names with all workers now and then
  # waits some milliseconds for a processor on a busy machine, and the mean
  # of five runs took such waits for the speed (row 0's "all workers 1.01x
  # faster than one" of an earlier run). The figures below are medians.
  set -- \
    -n "names" "$cli names --profile $row $family" \
    -n "names --jobs 1" "$cli names --profile $row --jobs 1 $family" \
    -n "names $revision" "$before names --profile $row $family" \
    -n "search" "$cli search --profile $row ZEPHYRQUARTZ $family" \
    -n "pdfgrep" "pdfgrep -r ZEPHYRQUARTZ $family"
  for floor in $floors; do set -- "$@" -n "floor $floor" "./read_floors $floor $files"; done
  hyperfine -N --warmup 3 --runs 30 --style basic --export-csv "row$row-folders.csv" "$@" |
    grep -E '^(Benchmark|  Time)'
  cat "row$row-loops.csv" "row$row-folders.csv" >"row$row.csv"
  row=$((row + 1))
done

# The median of a command's runs (hyperfine's CSV: command, mean, stddev,
# median, ...).
median() { awk -F, -v name="$2" '$1 == name { printf "%.6f", $4 }' "$1"; }

echo
echo "== per row (ms, medians; extract per document)"
printf '%-4s %9s %9s %9s %7s  %8s %8s %8s %8s %8s %8s  %9s %9s %8s %8s\n' row extract pdftotxt before ratio names jobs1 search \
  pdfgrep floor ratio15 names/pdft search/grp names/fl search/fl
row=0
summary=""
for family in $families; do
  csv=row$row.csv
  case $row in 2 | 3) floor=libdeflate ;; *) floor=scan ;; esac
  extract=$(median $csv extract); pdftotext=$(median $csv pdftotext); old=$(median $csv "extract $revision")
  names=$(median $csv names); one=$(median $csv "names --jobs 1"); search=$(median $csv search)
  pdfgrep=$(median $csv pdfgrep); floor_time=$(median $csv "floor $floor")
  awk -v r=$row -v e=$extract -v p=$pdftotext -v o=$old -v n=$names -v j=$one -v s=$search -v g=$pdfgrep \
    -v f=$floor_time -v c=$count 'BEGIN {
      printf "%-4s %9.2f %9.2f %9.2f %7.3f  %8.1f %8.1f %8.1f %8.1f %8.1f %8.2f  %9.4f %9.4f %8.3f %8.3f\n", r, e*1000/c,
        p*1000/c, o*1000/c, e/p, n*1000, j*1000, s*1000, g*1000, f*1000, j/n, n/p, s/g, n/f, s/f }'
  summary="$summary $names $pdftotext $search $pdfgrep $floor_time"
  row=$((row + 1))
done
echo "$summary" | awk '{
  for (i = 1; i <= NF; i += 5) {
    peers += log($i / $(i+1)) + log($(i+2) / $(i+3)); floors += log($i / $(i+4)) + log($(i+2) / $(i+4)); n += 2
  }
  printf "\nnames and search (medians), geometric means over the rows: %.4f x pdftotext / pdfgrep, %.3f x the one-thread floors\n",
    exp(peers / n), exp(floors / n) }'
awk -F, '$1 == "names" { a = $4 } $1 == "names --jobs 1" { b = $4 } END {
  printf "row 0: names with all workers %.2f x faster than with one\n", b / a }' row0.csv

echo
echo "== peak memory (maximum resident set, /usr/bin/time)"
for row in 0 3; do
  family=$(echo $families | cut -d' ' -f$((row + 1)))
  one=$(/usr/bin/time -f %M "$cli" names --profile $row --jobs 1 "$family" 2>&1 >/dev/null | tail -n 1)
  all=$(/usr/bin/time -f %M "$cli" names --profile $row "$family" 2>&1 >/dev/null | tail -n 1)
  workers=$(nproc)
  echo "row $row: one worker $one KB; $workers workers $all KB, $(( (all - one) / (workers - 1) )) KB for each worker more"
done
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
