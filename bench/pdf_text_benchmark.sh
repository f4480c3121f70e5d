#!/bin/sh
# The general text profile (profile 5, through poppler) against poppler's own
# pdftotext, one process per file, over one folder of scanned-like documents
# of about 1 MB each (bench/make_documents), in one run:
#   kestrune-cli names --profile 5 --jobs 1   vs  pdftotext per file: at most 1.2 times its time
#   kestrune-cli names --profile 5 (default jobs)  vs  pdftotext per file: at least 5 times faster
#
#   bench/pdf_text_benchmark.sh [DOCUMENT_COUNT]
#
# Builds the bench preset (Release) and uses hyperfine when it is installed,
# else times single runs with date +%s.%N.
set -eu

cd "$(dirname "$0")/.."
count=${1:-200}
cmake --preset bench >/dev/null
cmake --build build/bench -j4 --target kestrune-cli make_documents >/dev/null
cli=$PWD/build/bench/kestrune-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-pdf-text-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/docs"
build/bench/make_documents "$work/docs" "$count"
printf 'Invoice,%%L2_\r\n' >"$work/kestrune.csv"
cd "$work"
echo "$count documents, $(du -sm docs | cut -f1) MB, $(nproc) processors"

# Both sides must read the same text: every document gets its name.
test "$("$cli" names --profile 5 docs | grep -c 'Invoice number')" -eq "$count" ||
  { echo "profile 5 names not every document" >&2; exit 1; }
pdftotext docs/doc_0001.pdf - | grep -q "Invoice number 1" || { echo "pdftotext reads no text" >&2; exit 1; }

pdftotext_each='for f in docs/*.pdf; do pdftotext "$f" - >/dev/null; done'
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 2 --runs 5 --style basic \
    -n "kestrune-cli names --profile 5" "$cli names --profile 5 docs >/dev/null" \
    -n "kestrune-cli names --profile 5 --jobs 1" "$cli names --profile 5 --jobs 1 docs >/dev/null" \
    -n "pdftotext per file" "$pdftotext_each"
else
  time_it() {
    label=$1
    shift
    start=$(date +%s.%N)
    sh -c "$*" >/dev/null
    end=$(date +%s.%N)
    echo "$label: $(echo "$end - $start" | bc) s"
  }
  time_it "kestrune-cli names --profile 5" "$cli names --profile 5 docs"
  time_it "kestrune-cli names --profile 5 --jobs 1" "$cli names --profile 5 --jobs 1 docs"
  time_it "pdftotext per file" "$pdftotext_each"
fi
