#!/usr/bin/env bash
# Compares the text that the Windows command line (under Wine) extracts with
# the Linux one's, for the same files: with --profile 5 the text must be the
# same bytes; with --profile 6 (recognition, whose maths library differs on
# Windows, so that a character may come out otherwise) the two texts, white
# space left out, may differ by at most 5% of Linux's characters (edit
# distance), or by 3 characters on a short page. (Seen: 0 to 2 characters
# on pages of 34 to 130.)
# Usage: scripts/compare-windows-text.sh [LINUX_BUILD [WINDOWS_BUILD]]
# (defaults build/dev and build/windows; the Wine settings as the tests').
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
linux=$(readlink -f "${1:-$source_dir/build/dev}")
windows=$(readlink -f "${2:-$source_dir/build/windows}")
export WINEPREFIX=${WINEPREFIX:-$windows/wine-prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export QT_QPA_PLATFORM=offscreen  # make_scan draws without a display
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

python3 "$source_dir/tests/windows_compare/make_text_pdfs.py" "$folder"
cp "$source_dir/packaging/check/scan0001.pdf" "$folder/invoice.pdf"
"$linux/make_scan" --pdf --width-mm 148 --height-mm 105 "$folder/scan-a6.pdf" "24|御見積書" \
  "14|株式会社東日本システム 御中" "14|見積番号 Q-2024-1187" "14|合計金額 130,680円" >/dev/null
"$linux/make_scan" --pdf --angle 0.7 --noise 0.002 "$folder/scan-a4.pdf" "20|納品書" "12|〒160-0023 東京都新宿区西新宿1丁目2番3号" \
  "12|品名 数量 単価 金額" "12|保守基本料金 12 8,500 102,000" "12|電話 03-1234-5678 FAX 03-1234-5679" \
  "12|Purchase Order No. PO-88213, Delivery: 2025-02-14" >/dev/null

failures=0
compare() {  # compare PROFILE FILE
  local profile=$1 file=$2
  local name
  name=$(basename "$file" .pdf)
  (cd "$folder" && "$linux/kestrune-cli" extract --profile "$profile" --no-cache "$name.pdf") \
    >"$folder/$name.$profile.linux"
  (cd "$folder" && wine "$windows/kestrune-cli.exe" extract --profile "$profile" --no-cache "$name.pdf") \
    >"$folder/$name.$profile.windows"
  if [ "$profile" = 5 ]; then
    if cmp -s "$folder/$name.$profile.linux" "$folder/$name.$profile.windows" && [ -s "$folder/$name.$profile.linux" ]; then
      echo "  profile 5 $name.pdf: the same $(wc -c <"$folder/$name.$profile.linux") bytes"
    else
      echo "  profile 5 $name.pdf: DIFFERENT"
      diff "$folder/$name.$profile.linux" "$folder/$name.$profile.windows" | sed 's/^/    /' || true
      failures=$((failures + 1))
    fi
  else
    if ! python3 - "$folder/$name.$profile.linux" "$folder/$name.$profile.windows" "$name.pdf" <<'PY'
import sys
linux, windows = ("".join(open(path, encoding="utf-8").read().split()) for path in sys.argv[1:3])
previous = list(range(len(windows) + 1))
for i, a in enumerate(linux, 1):
    row = [i]
    for j, b in enumerate(windows, 1):
        row.append(min(previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a != b)))
    previous = row
distance, allowed = previous[-1], max(3, len(linux) * 5 // 100)
print(f"  profile 6 {sys.argv[3]}: {len(linux)} characters on Linux, {len(windows)} on Windows, "
      f"{distance} apart (at most {allowed})")
sys.exit(0 if linux and distance <= allowed else 1)
PY
    then
      diff "$folder/$name.$profile.linux" "$folder/$name.$profile.windows" | sed 's/^/    /' || true
      failures=$((failures + 1))
    fi
  fi
}
for file in cmap latin invoice; do compare 5 "$folder/$file.pdf"; done
for file in scan-a6 scan-a4 invoice; do compare 6 "$folder/$file.pdf"; done
[ "$failures" -eq 0 ] || { echo "compare-windows-text: $failures of the texts differ" >&2; exit 1; }
