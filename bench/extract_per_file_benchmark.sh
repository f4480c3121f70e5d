#!/bin/sh
# kestrune-cli extract, one process per file, for the rows that read the
# document's bytes directly (0, 1 and 4), against poppler's pdftotext, one
# process per file, over the same folders of small two-page scans (each in
# the layout its row reads), in one run; with each REVISION given, kestrune-cli
# built from it too.
# Target: kestrune-cli at most 0.15 of pdftotext's time in each row.
#
#   bench/extract_per_file_benchmark.sh [DOCUMENT_COUNT [REVISION...]]
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
count=${1:-200}
[ $# -gt 0 ] && shift
bench_name=extract-per-file-bench
. "$(dirname "$0")/small_documents.sh"
build_revisions "$@"

set --
for row in 0 1 4; do
  family=$(row_family $row)
  small_documents "$family" "$count"
  for build in $builds; do
    name=${build%%=*}
    [ "$name" = current ] && name="row $row kestrune-cli" || name="row $row $name kestrune-cli"
    set -- "$@" -n "$name extract per file" \
      "for f in $family/*.pdf; do ${build#*=} extract --profile $row \"\$f\"; done >/dev/null"
  done
  set -- "$@" -n "row $row pdftotext per file" "for f in $family/*.pdf; do pdftotext \"\$f\" -; done >/dev/null"
done
echo "$count documents a row"
hyperfine --warmup 1 --runs 5 --style basic --export-csv extract.csv "$@"

missed=0
for row in 0 1 4; do
  share=$(ratio extract.csv "row $row kestrune-cli extract per file" "row $row pdftotext per file")
  echo "row $row: kestrune-cli takes $share of pdftotext's time"
  awk -v s="$share" 'BEGIN { exit !(s <= 0.15) }' || missed=1
done
[ "$missed" -eq 0 ] && echo "target met" || { echo "target missed"; exit 1; }
