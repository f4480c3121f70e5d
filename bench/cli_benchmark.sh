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
# Builds the bench preset (Release) and uses hyperfine when it is installed,
# else times single runs with date +%s.%N.
set -eu

cd "$(dirname "$0")/.."
count=${1:-300}
cmake --preset bench >/dev/null
cmake --build build/bench -j4 --target kestrune-cli make_documents >/dev/null
cli=$PWD/build/bench/kestrune-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-cli-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/docs"
build/bench/make_documents "$work/docs" "$count"
printf 'Invoice,%%L2_%%Y%%M%%D\r\nZEPHYRQUARTZ,last\r\n' >"$work/kestrune.csv"
cd "$work"
echo "$count documents, $(du -sm docs | cut -f1) MB, $(nproc) processors"

# The documents must be real PDFs that the other tools read too.
pdftotext docs/doc_0001.pdf - | grep -q "Invoice number 1" || { echo "pdftotext reads no text" >&2; exit 1; }
pdfgrep -q ZEPHYRQUARTZ "docs/$(ls docs | tail -n 1)" || { echo "pdfgrep reads no text" >&2; exit 1; }
test "$("$cli" search ZEPHYRQUARTZ docs)" = "$(ls docs | tail -n 1)"

pdftotext_each='for f in docs/*.pdf; do pdftotext "$f" - >/dev/null; done'
if command -v hyperfine >/dev/null; then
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
else
  time_it() {
    label=$1
    shift
    start=$(date +%s.%N)
    sh -c "$*" >/dev/null || true
    end=$(date +%s.%N)
    echo "$label: $(echo "$end - $start" | bc) s"
  }
  time_it "kestrune-cli names" "$cli names docs"
  time_it "kestrune-cli names --jobs 1" "$cli names --jobs 1 docs"
  time_it "pdftotext per file" "$pdftotext_each"
  time_it "kestrune-cli search (last document)" "$cli search ZEPHYRQUARTZ docs"
  time_it "pdfgrep -r (last document)" "pdfgrep -r ZEPHYRQUARTZ docs"
  time_it "kestrune-cli search (none)" "$cli search NOWHEREWORD docs"
  time_it "pdfgrep -r (none)" "pdfgrep -r NOWHEREWORD docs"
fi
