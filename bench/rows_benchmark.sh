#!/bin/sh
# The command line over folders of small two-page scans, each folder in the
# layout one row reads (row 5, any searchable PDF, reads the tx folder), in
# one run per row:
#   kestrune-cli names --jobs 1, names (default jobs) and search (a word only
#   in the last document), for rows 0 to 5
#   poppler's pdftotext per file and pdfgrep -r, over the tx folder
# and, for each REVISION given, the same commands of kestrune-cli built from
# that revision (exported with git archive, built Release beside this one):
# earlier builds measured in the same run. Prints figures; sets no target.
#
#   bench/rows_benchmark.sh [DOCUMENT_COUNT [REVISION...]]
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
count=${1:-500}
[ $# -gt 0 ] && shift
bench_name=rows-bench
. "$(dirname "$0")/small_documents.sh"

build_revisions "$@"

for family in tx rksj stratos paperline harvel; do small_documents "$family" "$count"; done
printf 'Invoice,%%L2_\r\n' >kestrune.csv
echo "$count documents a folder"

# Every build names every document of its row, and finds the last one.
last=$(ls tx | tail -n 1)
for build in $builds; do
  program=${build#*=}
  for row in 0 1 2 3 4 5; do
    family=$(row_family $row)
    test "$("$program" names --profile $row --jobs 1 "$family" | grep -c 'Invoice number')" -eq "$count" ||
      { echo "${build%%=*}: row $row names not every document" >&2; exit 1; }
    test "$("$program" search --profile $row ZEPHYRQUARTZ "$family")" = "$last" ||
      { echo "${build%%=*}: row $row does not find the last document" >&2; exit 1; }
  done
done

for row in 0 1 2 3 4 5; do
  family=$(row_family $row)
  set --
  for build in $builds; do
    name=${build%%=*}
    program=${build#*=}
    set -- "$@" -n "$name row $row names --jobs 1" "$program names --profile $row --jobs 1 $family" \
      -n "$name row $row names" "$program names --profile $row $family" \
      -n "$name row $row search" "$program search --profile $row ZEPHYRQUARTZ $family"
  done
  echo
  echo "== row $row ($family)"
  hyperfine -N --warmup 1 --runs 5 --style basic "$@"
done

echo
echo "== peers over the tx folder"
hyperfine --warmup 1 --runs 3 --style basic -i \
  -n "pdftotext per file" "for f in tx/*.pdf; do pdftotext \"\$f\" -; done >/dev/null" \
  -n "pdfgrep -r (last document)" "pdfgrep -r ZEPHYRQUARTZ tx >/dev/null"
