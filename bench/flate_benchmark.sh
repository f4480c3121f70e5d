#!/bin/sh
# The compressed-stream profiles (2 and 3) as whole processes, over one folder
# of scanned-like documents in the compressed-stream layout (make_documents
# --family paperline), in
# one run, against one pdftotext per file:
#   kestrune-cli extract --profile 2 and 3, one process per file
#   kestrune-cli names --profile 2 and 3 --jobs 1, one process for the folder
#   pdftotext per file
# With OTHER_CLI (another build of kestrune-cli, e.g. one without the fast
# inflater) its runs stand beside, after a check that both give the same
# text for every document and profile. Prints hyperfine's table, then each
# command's mean time per document.
#
#   bench/flate_benchmark.sh [DOCUMENT_COUNT [OTHER_CLI]]
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
count="${1:-200}"
other="${2:+$(realpath "$2")}"
document_count=$count
bench_name=flate-bench
document_options="--family paperline"
. "$(dirname "$0")/documents.sh"
printf 'Invoice,%%L2_\r\n' >kestrune.csv

# Both rows read the text layers; profile 3 breaks the lines at their Tc (the
# layers have no "1 16 0Tc" for profile 2), so it names every document.
"$cli" extract --profile 2 docs/doc_0001.pdf | grep -q "Invoice number 1" ||
  { echo "profile 2 reads no text" >&2; exit 1; }
test "$("$cli" names --profile 3 --jobs 1 docs | grep -c 'Invoice number')" -eq "$count" ||
  { echo "profile 3 names not every document" >&2; exit 1; }
if [ -n "$other" ]; then
  for profile in 2 3; do
    for f in docs/*.pdf; do
      "$cli" extract --profile "$profile" "$f" >mine.txt
      "$other" extract --profile "$profile" "$f" >other.txt
      cmp -s mine.txt other.txt || { echo "profile $profile: the two programs differ on $f" >&2; exit 1; }
    done
  done
  echo "both programs give the same text for every document, profiles 2 and 3"
fi

set -- -n "kestrune-cli extract --profile 2 (per file)" "for f in docs/*.pdf; do $cli extract --profile 2 \"\$f\" >/dev/null; done" \
  -n "kestrune-cli extract --profile 3 (per file)" "for f in docs/*.pdf; do $cli extract --profile 3 \"\$f\" >/dev/null; done" \
  -n "kestrune-cli names --profile 2 --jobs 1" "$cli names --profile 2 --jobs 1 docs >/dev/null" \
  -n "kestrune-cli names --profile 3 --jobs 1" "$cli names --profile 3 --jobs 1 docs >/dev/null"
if [ -n "$other" ]; then
  set -- "$@" \
    -n "other extract --profile 2 (per file)" "for f in docs/*.pdf; do $other extract --profile 2 \"\$f\" >/dev/null; done" \
    -n "other extract --profile 3 (per file)" "for f in docs/*.pdf; do $other extract --profile 3 \"\$f\" >/dev/null; done" \
    -n "other names --profile 2 --jobs 1" "$other names --profile 2 --jobs 1 docs >/dev/null" \
    -n "other names --profile 3 --jobs 1" "$other names --profile 3 --jobs 1 docs >/dev/null"
fi
hyperfine --warmup 1 --runs 5 --style basic --export-csv times.csv "$@" \
  -n "pdftotext per file" "$pdftotext_each"

echo
echo "Mean time per document ($count documents):"
awk -F, -v count="$count" 'NR > 1 { printf "  %-48s %7.2f ms\n", $1, $2 * 1000 / count }' times.csv
