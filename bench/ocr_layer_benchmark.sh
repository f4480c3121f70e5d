#!/bin/bash
# What making a scan searchable costs over recognising it: per page,
# kestrune-cli ocr --output DIR (recognition, the text layer written with
# qpdf, read back and checked, the new file written and fsynced) against
# kestrune-cli extract --profile 6 --no-cache (recognition alone), both
# with the recognition cache off (an empty cache folder before every run).
# Prints per page:
#   - the median time on the clock of each and the time added in percent,
#     and the time added between the fastest runs of each (target: at most
#     5 %; the verdict is the fastest runs', which a busy machine disturbs
#     least: a page's recognition alone varies by several per cent from run
#     to run there); the mean CPU time (user and system, the worker's
#     included) beside them;
#   - the file's growth in bytes against its target, at most 10 KB plus 2 %
#     of the original.
# Then the sums over all pages, where the noise of single pages evens out.
# The pages: scans drawn here (tests/scans/make_scan.cpp: A4 at 300 dpi,
# gray, one bit, slightly turned, and one turned by /Rotate), and one page
# of each kind of the evaluation set (bench/make_ocr_eval_set.sh: pages of
# documents this project did not make, stored as a scanner does, some
# turned), when it has been made.
#
#   bench/ocr_layer_benchmark.sh [RUNS] [EVAL_DIR]   (default 5, build/ocr-eval)
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
set -eu
runs=${1:-5}
cd "$(dirname "$0")/.."
root=$PWD
eval_dir=${2:-$root/build/ocr-eval}
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build build/bench -j"${KESTRUNE_JOBS:-$(nproc)}" --target kestrune-cli kestrune-pdftext make_scan >/dev/null
cli=$root/build/bench/kestrune-cli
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
# Stored sideways, shown upright by /Rotate.
"$make_scan" --angle 90 --width-mm 297 --height-mm 210 --pdf sideways.pdf "${invoice[@]}" 2>/dev/null
qpdf --rotate=+270 sideways.pdf pages/own-rotate270.pdf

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
echo "== per page: extract --profile 6 --no-cache against ocr --output DIR, cache off ($runs runs each)"
printf '%-40s %8s %8s %7s %7s %8s %8s %7s %9s %7s %7s  %s\n' page "row6 s" "ocr s" added "fastest" "row6 cpu" \
  "ocr cpu" added bytes growth target verdict
for page in pages/*.pdf; do
  name=$(basename "$page" .pdf)
  mkdir -p out
  hyperfine --runs "$runs" --warmup 1 --style none --export-json "$name.json" \
    --prepare "rm -rf '$KESTRUNE_CACHE_DIR' out/*" \
    -n row6 "'$cli' extract --profile 6 --no-cache '$page' >/dev/null" \
    -n ocr "'$cli' ocr --output out '$page' >/dev/null" >/dev/null
  rm -rf "$KESTRUNE_CACHE_DIR" out/*
  if ! "$cli" ocr --output out "$page" >/dev/null 2>"$name.err" || [ ! -f "out/$name.pdf" ]; then
    echo "$name: not made searchable: $(tr '\n' ' ' <"$name.err")"
    continue
  fi
  python3 - "$name.json" "$page" "out/$name.pdf" "$name" <<'PY'
import json, os, statistics, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
row6, ocr = results["row6"], results["ocr"]
cpu = lambda r: r["user"] + r["system"]
original, written = os.path.getsize(sys.argv[2]), os.path.getsize(sys.argv[3])
growth, target = written - original, 10240 + 0.02 * original
added = 100 * (ocr["median"] - row6["median"]) / row6["median"]
fastest = 100 * (ocr["min"] - row6["min"]) / row6["min"]
added_cpu = 100 * (cpu(ocr) - cpu(row6)) / cpu(row6)
verdict = ("time ok" if fastest <= 5 else "time over") + ", " + ("size ok" if growth <= target else "size over")
print(f"{sys.argv[4]:40.40} {row6['median']:8.3f} {ocr['median']:8.3f} {added:6.1f}% {fastest:6.1f}% {cpu(row6):8.3f} "
      f"{cpu(ocr):8.3f} {added_cpu:6.1f}% {original:9d} {growth:7d} {target:7.0f}  {verdict}")
with open("totals.tsv", "a") as f:
    f.write(f"{row6['median']}\t{ocr['median']}\t{cpu(row6)}\t{cpu(ocr)}\t{growth}\t{target}\t{row6['min']}\t{ocr['min']}\n")
PY
done
python3 - <<'PY'
rows = [list(map(float, line.split("\t"))) for line in open("totals.tsv")]
n = len(rows)
s = [sum(r[i] for r in rows) for i in range(8)]
print(f"\nall {n} pages: clock (medians) {s[0]:.2f} s -> {s[1]:.2f} s ({100 * (s[1] - s[0]) / s[0]:+.1f} %), "
      f"fastest runs {s[6]:.2f} s -> {s[7]:.2f} s ({100 * (s[7] - s[6]) / s[6]:+.1f} %), "
      f"CPU {s[2]:.2f} s -> {s[3]:.2f} s ({100 * (s[3] - s[2]) / s[2]:+.1f} %)")
print(f"growth {s[4] / n:.0f} bytes a page on average, largest {max(r[4] for r in rows):.0f}; "
      f"{sum(r[4] <= r[5] for r in rows)} of {n} pages within the size target")
PY
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
