#!/bin/sh
# The command line against the PDF tools of poppler-utils and pdfgrep, over
# one folder of 300 scanned-like documents of about 1 MB each, in one run:
#   kestrune-cli names (default jobs, and --jobs 1)  vs  one pdftotext per file
#   kestrune-cli search, a word only in the last document and a word in none
#                                                    vs  pdfgrep -r
# Targets: kestrune-cli at least 10 times faster in each pair.
#
#   bench/cli_benchmark.sh [DOCUMENT_COUNT]
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
document_count=${1:-300}
bench_name=cli-bench
. "$(dirname "$0")/documents.sh"
printf 'Invoice,%%L2_%%Y%%M%%D\r\nZEPHYRQUARTZ,last\r\n' >kestrune.csv

last=$(ls docs | tail -n 1)
pdfgrep -q ZEPHYRQUARTZ "docs/$last" || { echo "pdfgrep reads no text" >&2; exit 1; }
test "$("$cli" search ZEPHYRQUARTZ docs)" = "$last"

hyperfine --warmup 2 --runs 5 --style basic \
  -n "kestrune-cli names" "$cli names docs >/dev/null" \
  -n "kestrune-cli names --jobs 1" "$cli names --jobs 1 docs >/dev/null" \
  -n "pdftotext per file" "$pdftotext_each"
hyperfine --warmup 2 --runs 5 --style basic -i \
  -n "kestrune-cli search (last document)" "$cli search ZEPHYRQUARTZ docs >/dev/null" \
  -n "kestrune-cli search --jobs 1 (last document)" "$cli search --jobs 1 ZEPHYRQUARTZ docs >/dev/null" \
  -n "pdfgrep -r (last document)" "pdfgrep -r ZEPHYRQUARTZ docs >/dev/null"
hyperfine --warmup 2 --runs 5 --style basic -i \
  -n "kestrune-cli search (none)" "$cli search NOWHEREWORD docs >/dev/null" \
  -n "kestrune-cli search --jobs 1 (none)" "$cli search --jobs 1 NOWHEREWORD docs >/dev/null" \
  -n "pdfgrep -r (none)" "pdfgrep -r NOWHEREWORD docs >/dev/null"
