#!/bin/sh
# The general text profile (profile 5, through poppler) against poppler's own
# pdftotext, one process per file, over one folder of scanned-like documents
# of about 1 MB each (bench/make_documents), in one run:
#   kestrune-cli names --profile 5 --jobs 1   vs  pdftotext per file: at most 1.2 times its time
#   kestrune-cli names --profile 5 (default jobs)  vs  pdftotext per file: at least 5 times faster
#
#   bench/pdf_text_benchmark.sh [DOCUMENT_COUNT]
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
document_count=${1:-200}
bench_name=pdf-text-bench
. "$(dirname "$0")/documents.sh"
printf 'Invoice,%%L2_\r\n' >kestrune.csv

# Both sides must read the same text: every document gets its name.
test "$("$cli" names --profile 5 docs | grep -c 'Invoice number')" -eq "$(ls docs | wc -l)" ||
  { echo "profile 5 names not every document" >&2; exit 1; }

hyperfine --warmup 2 --runs 5 --style basic \
  -n "kestrune-cli names --profile 5" "$cli names --profile 5 docs >/dev/null" \
  -n "kestrune-cli names --profile 5 --jobs 1" "$cli names --profile 5 --jobs 1 docs >/dev/null" \
  -n "pdftotext per file" "$pdftotext_each"
