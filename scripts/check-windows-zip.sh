#!/usr/bin/env bash
# Checks the Windows zip under Wine, unpacked into a new folder whose name
# holds Japanese characters and a space: the command line reads a document
# of the general text row (poppler-data beside it) and recognises a scan
# (tessdata beside it), and without the tessdata folder says that the
# recognition data is missing.
# Usage: scripts/check-windows-zip.sh ZIP [WINE_PREFIX]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
zip=$(readlink -f "$1")
export WINEPREFIX=${2:-$source_dir/build/windows/wine-prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/展開 先"
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip")
program=$(ls -d "$folder"/kestrune-*-windows-x64)
python3 "$source_dir/tests/windows_compare/make_text_pdfs.py" "$work"
cp "$source_dir/packaging/check/scan0001.pdf" "$work/"
QT_QPA_PLATFORM=offscreen "${KESTRUNE_MAKE_SCAN:-$source_dir/build/dev/make_scan}" --pdf --width-mm 105 \
  --height-mm 148 "$work/scan.pdf" "28|請求書" "16|2024年4月1日" >/dev/null 2>&1
fail() { echo "check-windows-zip: $*" >&2; exit 1; }
[ -s "$work/scan.pdf" ] || fail "no scan drawn (make_scan of the preset dev, or KESTRUNE_MAKE_SCAN)"
cd "$program"
# KESTRUNE_CACHE_DIR: a cache of the check's own, gone with it.
export KESTRUNE_CACHE_DIR="$work/cache"
wine ./kestrune-cli.exe extract --profile 5 ../../cmap.pdf | grep -q '株式会社サンプル御中' ||
  fail "the general text row reads nothing of a document with a predefined Japanese CMap"
wine ./kestrune-cli.exe extract --profile 6 ../../scan.pdf | grep -q '請求書' || fail "the scan is not recognised"
mv tessdata tessdata.away
message=$(wine ./kestrune-cli.exe extract --profile 6 --no-cache ../../scan.pdf 2>&1 >/dev/null || true)
mv tessdata.away tessdata
[[ $message == *文字認識のデータがありません。* ]] || fail "without tessdata: \"$message\""
echo "check-windows-zip: $(basename "$zip") ($(du -k "$zip" | cut -f1) KiB) runs from \"展開 先\""
