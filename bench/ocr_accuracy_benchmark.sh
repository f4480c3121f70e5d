#!/bin/bash
# The recognition row (profile 6) on the evaluation set of scans this project
# did not draw (bench/make_ocr_eval_set.sh), beside the tesseract command on
# the very same images: per page and on average, the character accuracy
# (NFKC, white space removed, 1 - edit distance / length of the truth) of
#   - kestrune-cli extract --profile 6 --no-cache PAGE.pdf
#   - tesseract IMAGE - -l jpn+eng --psm 4
#   - tesseract IMAGE - -l jpn+eng --psm 3
# and the CPU time of each (one thread each: OMP_THREAD_LIMIT=1; user +
# system of the whole process, the worker included, from /usr/bin/time).
# For a turned page: its accuracy and time against its upright version's.
#
#   bench/ocr_accuracy_benchmark.sh [--half tuning|held-out|all] [--jobs N]
#                                   [--keep-tesseract] [DIR]
#
# DIR is the evaluation set (default build/ocr-eval, made when missing).
# Pages run N at a time (default 4), each process on one thread, the three
# readings of a page side by side, so that they share the machine's load.
# --keep-tesseract takes the tesseract readings of an earlier run from
# DIR/runs/tesseract (they depend on the images alone: quicker while
# tuning, but their times are then another run's). KESTRUNE_CLI names
# another kestrune-cli than the bench build's.
set -eu
half=held-out jobs=4 dir= keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --half) half=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep-tesseract) keep=1; shift ;;
    *) dir=$1; shift ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${dir:-$root/build/ocr-eval}
[ -f "$dir/pages.tsv" ] || "$root/bench/make_ocr_eval_set.sh" "$dir"
dir=$(cd "$dir" && pwd)
"$root/scripts/install-deps.sh" bench
if [ -z "${KESTRUNE_CLI:-}" ]; then
  (cd "$root" && cmake --preset bench >/dev/null && cmake --build build/bench -j 8 --target kestrune-cli kestrune-pdftext >/dev/null)
  KESTRUNE_CLI=$root/build/bench/kestrune-cli
fi
export KESTRUNE_CLI OMP_THREAD_LIMIT=1 QT_QPA_PLATFORM=offscreen
runs=$dir/runs
mkdir -p "$runs/row6" "$runs/tesseract"

# One reading: ID WHAT. Its text in runs/WHAT/ID.txt, its time in .time.
read_page() {
  local id=$1 what=$2 pdf image out
  pdf=$dir/pages/$id.pdf
  image=$(ls "$dir/pages/$id".{jpg,png,tif} 2>/dev/null | head -1)
  case "$what" in
    row6)
      out=$runs/row6/$id
      /usr/bin/time -f '%e %U %S' -o "$out.time" "$KESTRUNE_CLI" extract --profile 6 --no-cache "$pdf" >"$out.txt" 2>/dev/null || true ;;
    psm4|psm3)
      out=$runs/tesseract/$id.$what
      [ -n "$keep" ] && [ -s "$out.time" ] && return 0
      /usr/bin/time -f '%e %U %S' -o "$out.time" tesseract "$image" - -l jpn+eng --psm "${what#psm}" >"$out.txt" 2>/dev/null ;;
  esac
}
export -f read_page
export dir runs keep

ids=$(awk -F'\t' -v half="$half" 'NR > 1 && (half == "all" || $2 == half) { print $1 }' "$dir/pages.tsv")
for id in $ids; do printf '%s psm4\n%s psm3\n%s row6\n' "$id" "$id" "$id"; done |
  xargs -P "$jobs" -L 1 bash -c 'read_page "$0" "$1"'
/usr/bin/python3 "$root/bench/ocr_accuracy.py" "$dir" "$half"
