#!/bin/bash
# The recognition row (profile 6): quality and speed on scanned-like pages of
# Japanese business documents drawn here (tests/scans/make_scan.cpp: IPA P
# Gothic, A4 at 300 dpi, every other page one bit, slightly turned, light
# noise), each page a document of its own. Prints:
#   - the share of key words found in the text (after NFKC, white space
#     removed), per page and in all (target: at least 95 %);
#   - one page, one worker: kestrune-cli extract --profile 6 --no-cache
#     against the tesseract command on the same image with the same
#     languages, segmentation and one thread (target: at most 1.2 times);
#   - all pages: kestrune-cli names --profile 6 --no-cache with the default
#     workers against --jobs 1, and the tesseract command per page;
#   - a second run from the cache against the first (target: at least 50
#     times faster), and against profile 0 over the same folder, which starts
#     no worker either;
#   - the peak memory of one worker over an A4 page (GNU time's maximum
#     resident set of kestrune-cli, which takes in its reaped worker).
#
#   bench/ocr_benchmark.sh [RUNS]
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
set -eu
runs=${1:-3}
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build build/bench -j"${KESTRUNE_JOBS:-$(nproc)}" --target kestrune-cli kestrune-pdftext make_scan >/dev/null
root=$PWD
cli=$root/build/bench/kestrune-cli
make_scan=$root/build/bench/make_scan

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-ocr-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir docs images
export QT_QPA_PLATFORM=offscreen KESTRUNE_CACHE_DIR=$work/cache
printf 'ALL,%%L1_\r\n' >kestrune.csv

# One page per line: the key words (separated by ';'), then the page's lines
# ("POINTS|text", or text at 11 points), separated by ';'.
cat >pages.txt <<'PAGES'
請求書;株式会社ケストル商事;INV-2024-0412;2024年4月12日;128,500|24|請求書;14|株式会社ケストル商事 御中;請求番号 INV-2024-0412;発行日 2024年4月12日;下記のとおりご請求申し上げます。;14|ご請求金額 ¥128,500 (税込);品名 事務用品一式 数量 12;お支払期限 2024年5月31日;振込先 東都銀行 本店営業部 普通 1234567
納品書;有限会社みなと物流;DN-58213;2024年3月8日;32,000|24|納品書;14|有限会社みなと物流 御中;納品番号 DN-58213;納品日 2024年3月8日;下記の商品を納品いたしました。;品名 梱包用段ボール 200枚;金額 ¥32,000;ご確認のほどよろしくお願いいたします。
見積書;北浜電機株式会社;Q-7731;2024年6月1日;1,540,000|24|御見積書;14|北浜電機株式会社 御中;見積番号 Q-7731;見積日 2024年6月1日;有効期限 2024年6月30日;14|お見積金額 ¥1,540,000;件名 工場照明の更新工事;ご検討のほどお願い申し上げます。
領収書;青葉設計事務所;R-0098;2024年2月29日;45,000|24|領収書;14|青葉設計事務所 様;領収番号 R-0098;2024年2月29日;14|金額 ¥45,000;但し 設計相談料として;上記正に領収いたしました。
注文書;株式会社ミドリ食品;PO-3320;2024年7月19日;86,400|24|注文書;14|株式会社ミドリ食品 御中;注文番号 PO-3320;注文日 2024年7月19日;品名 冷凍保存容器 480個;金額 ¥86,400;納期 2024年8月5日;納品場所 本社倉庫
発注書;三河精工株式会社;PO-8841;2024年9月2日;275,000|24|発注書;14|三河精工株式会社 御中;発注番号 PO-8841;発注日 2024年9月2日;品名 精密軸受 部品番号 B-2210;数量 500 単価 550;合計金額 ¥275,000
業務委託契約書;株式会社ケストル商事;2024年4月1日;第1条|24|業務委託契約書;株式会社ケストル商事(以下「甲」という)と;合同会社しらかば(以下「乙」という)は;次のとおり業務委託契約を締結する。;第1条 (目的);甲は乙に対し、経理事務を委託する。;契約日 2024年4月1日
検収書;株式会社ひので印刷;AC-1107;2024年10月15日|24|検収書;14|株式会社ひので印刷 御中;検収番号 AC-1107;検収日 2024年10月15日;件名 会社案内パンフレット 3000部;上記のとおり検収いたしました。
支払通知書;港南工業株式会社;PN-2024-077;2024年11月25日;312,840|24|支払通知書;14|港南工業株式会社 御中;通知番号 PN-2024-077;支払日 2024年11月25日;支払金額 ¥312,840;対象期間 2024年10月分
送付状;株式会社あさひ不動産;2024年12月3日;3枚|24|FAX送付状;14|株式会社あさひ不動産 御中;送信日 2024年12月3日;送信枚数 3枚 (本紙を含む);件名 賃貸契約書類のご送付;ご査収のほどよろしくお願いいたします。
PAGES

page=0
while IFS='|' read -r keys lines_rest; do
  page=$((page + 1))
  name=$(printf 'doc_%02d' "$page")
  echo "$keys" | tr ';' '\n' >"images/$name.keys"
  IFS=';' read -r -a lines <<<"$lines_rest"
  bits=(); [ $((page % 2)) -eq 1 ] && bits=(--one-bit)
  angle=$(awk -v p="$page" 'BEGIN { printf "%.2f", ((p % 5) - 2) * 0.35 }')
  "$make_scan" "${bits[@]}" --angle "$angle" --noise 0.0003 --seed "$page" "images/$name.pgm" "${lines[@]}" 2>/dev/null
  "$make_scan" "${bits[@]}" --angle "$angle" --noise 0.0003 --seed "$page" --pdf "docs/$name.pdf" "${lines[@]}" 2>/dev/null
done <pages.txt
echo "$page pages (A4, 300 dpi), $(du -sk docs | cut -f1) KB of PDF, $(nproc) processors"

echo
echo "== key words found (NFKC, no white space)"
found=0 total=0
for keys in images/*.keys; do
  name=$(basename "$keys" .keys)
  "$cli" extract --profile 6 --no-cache "docs/$name.pdf" >"images/$name.txt"
  [ -n "${KESTRUNE_BENCH_KEEP:-}" ] && cp "images/$name.txt" "$KESTRUNE_BENCH_KEEP/"
  result=$(python3 - "$keys" "images/$name.txt" <<'PY'
import sys, unicodedata, re
norm = lambda s: re.sub(r"\s+", "", unicodedata.normalize("NFKC", s))
keys = [k for k in open(sys.argv[1], encoding="utf-8").read().split("\n") if k]
text = norm(open(sys.argv[2], encoding="utf-8").read())
hits = [k for k in keys if norm(k) in text]
print(len(hits), len(keys), " ".join(k for k in keys if k not in hits))
PY
)
  set -- $result
  found=$((found + $1)) total=$((total + $2))
  missed=${3:-}
  echo "$name: $1 / $2${missed:+  missed: ${*:3}}"
done
echo "all: $found / $total ($(awk -v f="$found" -v t="$total" 'BEGIN { printf "%.1f", 100 * f / t }') %)"

echo
echo "== one page, one worker, against the tesseract command (one thread each)"
export OMP_THREAD_LIMIT=1
hyperfine --warmup 1 --runs "$runs" --style basic \
  -n "kestrune-cli extract --profile 6 --no-cache" "$cli extract --profile 6 --no-cache docs/doc_01.pdf >/dev/null" \
  -n "tesseract -l jpn+eng --psm 4" "tesseract images/doc_01.pgm - -l jpn+eng --psm 4 >/dev/null 2>&1"

echo
echo "== all pages: default workers, one worker, the tesseract command per page"
hyperfine --warmup 1 --runs "$runs" --style basic \
  -n "kestrune-cli names --profile 6 --no-cache" "$cli names --profile 6 --no-cache docs >/dev/null" \
  -n "kestrune-cli names --profile 6 --no-cache --jobs 1" "$cli names --profile 6 --no-cache --jobs 1 docs >/dev/null" \
  -n "tesseract per page" 'for f in images/*.pgm; do tesseract "$f" - -l jpn+eng --psm 4 >/dev/null 2>&1; done'

echo
echo "== the second run from the cache"
rm -rf "$KESTRUNE_CACHE_DIR"
"$cli" names --profile 6 docs >/dev/null
echo "cache: $(ls "$KESTRUNE_CACHE_DIR" | grep -c '\.page$') pages, $(ls "$KESTRUNE_CACHE_DIR" | grep -c '\.document$') documents, $(du -sk "$KESTRUNE_CACHE_DIR" | cut -f1) KB"
# Without a shell (-N; hyperfine drops the output): a run from the cache
# starts no worker and takes a few milliseconds, the shell's own start
# would be a good part of it.
hyperfine -N --warmup 3 --runs "$runs" --style basic \
  -n "kestrune-cli names --profile 6 (from the cache)" "$cli names --profile 6 docs" \
  -n "kestrune-cli names --profile 6 --no-cache" "$cli names --profile 6 --no-cache docs"
hyperfine -N --warmup 3 --runs "$runs" --style basic \
  -n "kestrune-cli names --profile 0 (no worker either: the floor)" "$cli names --profile 0 docs"

echo
echo "== peak memory of one worker, one A4 page"
# GNU time's maximum resident set of kestrune-cli takes in the worker it
# reaped: the larger of the two, and the command line alone holds a few MB
# (profile 0 shows how many).
for name in doc_01 doc_02; do
  kind=gray; [ "$name" = doc_01 ] && kind="one bit"
  echo "$name ($kind): $( { /usr/bin/time -f %M "$cli" extract --profile 6 --no-cache "docs/$name.pdf" >/dev/null; } 2>&1 | tail -1) KB"
done
echo "profile 0, no worker: $( { /usr/bin/time -f %M "$cli" extract --profile 0 docs/doc_01.pdf >/dev/null; } 2>&1 | tail -1) KB"
