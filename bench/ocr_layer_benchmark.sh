#!/bin/bash
# What making a scan searchable costs over recognising it: per page,
# kestrune-cli ocr --output DIR (recognition, the text layer written with
# qpdf, read back and checked, the new file written and fsynced) against
# kestrune-cli extract --profile 6 --no-cache (recognition alone), both
# with the recognition cache off (an empty cache folder before every run).
# Prints per page:
#   - the median time on the clock of each, and the time added in percent
#     (target: at most 5 %): the median of the differences of the two in
#     rounds, one run of each a round, the first of them row 6 and ocr in
#     turn, so that a busy machine's load, which makes a page's recognition
#     alone vary by 10 % or more from run to run there, weighs on both
#     alike; the same of the CPU time (user and system, the worker's
#     included) beside it;
#   - the file's growth in bytes against its target, at most 10 KB plus 2 %
#     of the original.
# Then the sums over all pages, where the noise of single pages evens out,
# and, on every sixth page, the worker's own work counted in instructions
# by valgrind's callgrind: a recognition request against a text layer
# request, the figure that a shared machine's load leaves as it is (the
# command line's write of the new file, fsynced and read back, is not in
# it).
# The pages: scans drawn here (tests/scans/make_scan.cpp: A4 at 300 dpi,
# gray, one bit, slightly turned, and turned by /Rotate), and one page
# of each kind of the evaluation set (bench/make_ocr_eval_set.sh: pages of
# documents this project did not make, stored as a scanner does, some
# turned), when it has been made.
#
#   bench/ocr_layer_benchmark.sh [ROUNDS] [EVAL_DIR]   (default 5, build/ocr-eval)
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
set -eu
rounds=${1:-5}
cd "$(dirname "$0")/.."
root=$PWD
eval_dir=${2:-$root/build/ocr-eval}
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build build/bench -j"${KESTRUNE_JOBS:-$(nproc)}" --target kestrune-cli kestrune-pdftext make_scan >/dev/null
cli=$root/build/bench/kestrune-cli
worker=$root/build/bench/kestrune-pdftext
make_scan=$root/build/bench/make_scan

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-ocr-layer-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir pages
export QT_QPA_PLATFORM=offscreen KESTRUNE_CACHE_DIR=$work/cache

# The project's own scans.
invoice=("24|請求書" "14|株式会社ケストル商事 御中" "請求番号 INV-2024-0412" "発行日 2024年4月12日"
         "下記のとおりご請求申し上げます。" "14|ご請求金額 ¥128,500 (税込)" "品名 事務用品一式 数量 12"
         "お支払期限 2024年5月31日" "振込先 東都銀行 本店営業部 普通 1234567")
delivery=("24|納品書" "14|有限会社みなと物流 御中" "納品番号 DN-58213" "納品日 2024年3月8日"
          "下記の商品を納品いたしました。" "品名 梱包用段ボール 200枚" "金額 ¥32,000"
          "Delivery note for order 58213, shipped to Osaka" "ご確認のほどよろしくお願いいたします。")
"$make_scan" --noise 0.0003 --pdf pages/own-gray.pdf "${invoice[@]}" 2>/dev/null
"$make_scan" --one-bit --noise 0.0003 --angle 0.7 --pdf pages/own-one-bit-skewed.pdf "${delivery[@]}" 2>/dev/null
# Turned by /Rotate: an upright scan shown sideways, and a scan stored
# sideways (its image turned by PIL, wrapped by img2pdf) shown upright.
qpdf --rotate=+90 pages/own-gray.pdf pages/own-gray-rotate90.pdf
"$make_scan" --noise 0.0003 invoice.pgm "${invoice[@]}" 2>/dev/null
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).transpose(Image.ROTATE_90).save(sys.argv[2], dpi=(300, 300))' \
  invoice.pgm sideways.png
img2pdf -o sideways.pdf sideways.png
qpdf --rotate=+90 sideways.pdf pages/own-sideways-rotate90.pdf

# One page of each kind of the evaluation set.
if [ -f "$eval_dir/pages.tsv" ]; then
  tail -n +2 "$eval_dir/pages.tsv" | sort -t$'\t' -k5,5 -u | while IFS=$'\t' read -r id _ _ _ _ pdf _; do
    cp "$eval_dir/$pdf" "pages/eval-$id.pdf"
  done
else
  echo "(no evaluation set in $eval_dir: bench/make_ocr_eval_set.sh makes it; the project's scans alone)"
fi

echo "$(ls pages | wc -l) pages, $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "== per page: extract --profile 6 --no-cache against ocr --output DIR, cache off ($rounds rounds)"
printf '%-40s %8s %8s %7s %8s %8s %7s %9s %7s %7s  %s\n' page "row6 s" "ocr s" added "row6 cpu" "ocr cpu" added \
  bytes growth target verdict
for page in pages/*.pdf; do
  name=$(basename "$page" .pdf)
  mkdir -p out
  row6=(-n row6 "'$cli' extract --profile 6 --no-cache '$page' >/dev/null")
  ocr=(-n ocr "'$cli' ocr --output out '$page' >/dev/null")
  for round in $(seq 0 "$rounds"); do
    # Round 0 is the warm-up, not counted.
    if [ $((round % 2)) -eq 0 ]; then pair=("${row6[@]}" "${ocr[@]}"); else pair=("${ocr[@]}" "${row6[@]}"); fi
    hyperfine --runs 1 --style none --export-json "$name.$round.json" \
      --prepare "rm -rf '$KESTRUNE_CACHE_DIR' out/*" "${pair[@]}" >/dev/null
  done
  rm -rf "$KESTRUNE_CACHE_DIR" out/*
  if ! "$cli" ocr --output out "$page" >/dev/null 2>"$name.err" || [ ! -f "out/$name.pdf" ]; then
    echo "$name: not made searchable: $(tr '\n' ' ' <"$name.err")"
    continue
  fi
  python3 - "$name" "$page" "out/$name.pdf" "$rounds" <<'PY'
import json, os, statistics, sys
name, original_path, written_path, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
clock = {"row6": [], "ocr": []}
cpu = {"row6": [], "ocr": []}
for round in range(1, rounds + 1):
    for r in json.load(open(f"{name}.{round}.json"))["results"]:
        clock[r["command"]].append(r["mean"])
        cpu[r["command"]].append(r["user"] + r["system"])
median = statistics.median
row6, ocr = median(clock["row6"]), median(clock["ocr"])
added = 100 * median(o - r for o, r in zip(clock["ocr"], clock["row6"])) / row6
row6_cpu, ocr_cpu = median(cpu["row6"]), median(cpu["ocr"])
added_cpu = 100 * median(o - r for o, r in zip(cpu["ocr"], cpu["row6"])) / row6_cpu
original, written = os.path.getsize(original_path), os.path.getsize(written_path)
growth, target = written - original, 10240 + 0.02 * original
verdict = ("time ok" if added <= 5 else "time over") + ", " + ("size ok" if growth <= target else "size over")
print(f"{name:40.40} {row6:8.3f} {ocr:8.3f} {added:6.1f}% {row6_cpu:8.3f} {ocr_cpu:8.3f} {added_cpu:6.1f}% "
      f"{original:9d} {growth:7d} {target:7.0f}  {verdict}")
with open("totals.tsv", "a") as f:
    f.write(f"{sum(clock['row6'])}\t{sum(clock['ocr'])}\t{sum(cpu['row6'])}\t{sum(cpu['ocr'])}\t{growth}\t{target}\n")
PY
done
python3 - <<'PY'
rows = [list(map(float, line.split("\t"))) for line in open("totals.tsv")]
n = len(rows)
s = [sum(r[i] for r in rows) for i in range(6)]
print(f"\nall {n} pages, every round: clock {s[0]:.2f} s -> {s[1]:.2f} s ({100 * (s[1] - s[0]) / s[0]:+.1f} %), "
      f"CPU {s[2]:.2f} s -> {s[3]:.2f} s ({100 * (s[3] - s[2]) / s[2]:+.1f} %)")
print(f"growth {s[4] / n:.0f} bytes a page on average, largest {max(r[4] for r in rows):.0f}; "
      f"{sum(r[4] <= r[5] for r in rows)} of {n} pages within the size target")
PY
echo
echo "== the worker's own work, in instructions (valgrind's callgrind, which a busy machine does not change):"
echo "   a recognition request (row 6, no cache) against a text layer request, on every sixth page"
# The requests as the engine sends them (extract/pdf_worker_protocol.h):
# the tag, the document's bytes, capacity, line breaks or --force,
# recognise, the cache, the document's seconds (none), then the document.
# The worker ends when its input does, and callgrind writes its count;
# valgrind makes it some fifty times slower, so the page's CPU bound is
# lifted (KESTRUNE_OCR_PAGE_CPU_SECONDS).
for page in $(ls pages/*.pdf | awk 'NR % 6 == 1'); do
  name=$(basename "$page" .pdf)
  python3 - "$page" "$name" <<'PY'
import struct, sys
document = open(sys.argv[1], "rb").read()
for kind, tag, flag in (("row6", b"KPQ3", 1), ("ocr", b"KPL2", 0)):
    header = tag + struct.pack("<QIBBBI", len(document), 1 << 20, flag, 1, 0, 0)
    open(f"{sys.argv[2]}.{kind}.request", "wb").write(header + document)
PY
  echo "$name.row6.request $name.ocr.request"
done | tr ' ' '\n' | xargs -P "${KESTRUNE_JOBS:-4}" -I{} sh -c \
  "OMP_THREAD_LIMIT=1 KESTRUNE_OCR_PAGE_CPU_SECONDS=86400 valgrind --tool=callgrind --callgrind-out-file=/dev/null '$worker' <{} >/dev/null 2>{}.log"
printf '%-40s %16s %16s %8s\n' page "row6" "ocr" added
for log in *.row6.request.log; do
  name=${log%.row6.request.log}
  row6=$(sed -n 's/.*Collected : //p' "$log")
  ocr=$(sed -n 's/.*Collected : //p' "$name.ocr.request.log")
  awk -v n="$name" -v r="$row6" -v o="$ocr" 'BEGIN { printf "%-40.40s %16.0f %16.0f %7.2f%%\n", n, r, o, 100 * (o - r) / r }'
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
