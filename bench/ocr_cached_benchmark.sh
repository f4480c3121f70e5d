#!/bin/bash
# What the recognition cache saves kestrune-cli ocr over a folder the
# recognition row has read: `ocr --output DIR FOLDER` after
# `names --profile 6 FOLDER` (every page's words taken from the cache)
# against `ocr --no-cache --output DIR FOLDER` (every page recognised
# again, as ocr did before it read the cache), whole-process timings by
# hyperfine, the cache emptied and filled again by names before every run.
# Then the same after ocr in place and undo: the second ocr takes the words
# the first one kept. Prints hyperfine's figures and the load average.
#
#   bench/ocr_cached_benchmark.sh [RUNS] [DOCUMENTS]   (default 5 runs, 8 one-page scans)
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
set -eu
runs=${1:-5}
documents=${2:-8}
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build build/bench -j"${KESTRUNE_JOBS:-$(nproc)}" --target kestrune-cli kestrune-pdftext make_scan >/dev/null
cli=$root/build/bench/kestrune-cli
make_scan=$root/build/bench/make_scan

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-ocr-cached-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir docs out
export QT_QPA_PLATFORM=offscreen KESTRUNE_CACHE_DIR=$work/cache

# A4 invoices at 300 dpi (tests/scans/make_scan.cpp), gray, one of them one
# bit and slightly turned, one shown sideways by /Rotate (rendered, not
# taken as its image): each a document of its own.
invoice=("24|請求書" "14|株式会社ケストル商事 御中" "請求番号 INV-2024-0412" "発行日 2024年4月12日"
         "下記のとおりご請求申し上げます。" "14|ご請求金額 ¥128,500 (税込)" "品名 事務用品一式 数量 12"
         "お支払期限 2024年5月31日" "振込先 東都銀行 本店営業部 普通 1234567")
for number in $(seq 1 "$documents"); do
  "$make_scan" --noise 0.0003 --pdf "docs/scan$number.pdf" "${invoice[@]}" "No $number" 2>/dev/null
done
"$make_scan" --one-bit --angle 0.7 --noise 0.0003 --pdf docs/scan1.pdf "${invoice[@]}" 2>/dev/null
qpdf --rotate=+90 docs/scan2.pdf docs/turned.pdf && mv docs/turned.pdf docs/scan2.pdf
printf 'INVOICE,invoice\r\n' >kestrune.csv

echo "$documents documents, $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "== ocr --output after names --profile 6, against ocr --no-cache --output ($runs runs each)"
hyperfine -N --runs "$runs" \
  --prepare "bash -c 'rm -rf \"$KESTRUNE_CACHE_DIR\" out/*; \"$cli\" names --profile 6 docs >/dev/null'" \
  -n "ocr after names" "$cli ocr --output out docs" \
  --prepare "bash -c 'rm -rf \"$KESTRUNE_CACHE_DIR\" out/*; \"$cli\" names --profile 6 docs >/dev/null'" \
  -n "ocr --no-cache after names" "$cli ocr --no-cache --output out docs"
echo
echo "== ocr in place again after ocr and undo ($runs runs)"
# ocr in place writes one journal batch for the command, and undo takes it
# back; undo runs until there is nothing left, so that a batch of an
# earlier run cannot stay behind.
undo_all="while \"$cli\" undo >/dev/null 2>&1; do :; done"
hyperfine -N --runs "$runs" \
  --prepare "bash -c '$undo_all; rm -rf \"$KESTRUNE_CACHE_DIR\" kestrune_history.txt;
             \"$cli\" ocr docs >/dev/null && $undo_all'" \
  -n "ocr after ocr and undo" "$cli ocr docs"
bash -c "$undo_all"
ls -a docs | grep -c '^\.kestrune-' | sed 's/^/files of ocr left in the folder after the last undo: /' || true
echo
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
