#!/usr/bin/env bash
# Smoke test of the Windows window program under Wine: kestrune_smoke.exe
# starts kestrune.exe in a program folder whose kestrune.ini names a folder
# of PDF files, checks the main window from outside (texts, the rename list,
# the device list, F5, typing, the check box, the in-place edit, the search
# dialog, a message box, Ctrl+A, the double click that opens a document, the
# question before F5 drops a proposed name, the window made larger, a name
# generation stopped with キャンセル in its progress window and the status
# line after it), saves screenshots and ends the program with Esc; then the
# settings file the program wrote on its way out must be byte for byte the
# one it started with, followed by the window's new size.
#
#   bash scripts/smoke-windows.sh [BUILD_DIR]      (default: build/windows)
#
# BUILD_DIR is the windows preset's build folder, with kestrune.exe and
# kestrune_smoke.exe built. The Wine prefix is kept in BUILD_DIR/wine-prefix;
# the screenshots are left as BUILD_DIR/artifacts/main-window.bmp,
# search-dialog.bmp and generation.bmp (and .png when netpbm is at hand).
# With the preset dev's make_scan built (KESTRUNE_MAKE_SCAN), names are also
# generated with the recognition row over scans. Runs on a virtual X display (xvfb-run).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$root/build/windows}" && pwd)
for program in kestrune.exe kestrune_smoke.exe; do
  if [ ! -f "$build_dir/$program" ]; then
    echo "smoke-windows: $build_dir/$program is missing; build the windows preset first" >&2
    exit 1
  fi
done

export WINEPREFIX="$build_dir/wine-prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # The first start talks about the 32-bit half that nothing here needs;
  # its log is shown only when it fails.
  if ! wineboot --init > "$build_dir/wine-prefix.log" 2>&1; then
    cat "$build_dir/wine-prefix.log" >&2
    exit 1
  fi
fi

# The program folder, made afresh below; the driver's --record-opened mode
# notes there which documents the desktop was asked to open.
work="$build_dir/smoke"
opened_record="$work/opened-documents.txt"

# A value of a .reg file: backslashes and quotes escaped.
reg_string() {
  local value=${1//\\/\\\\}
  printf '"%s"' "${value//\"/\\\"}"
}

# Three settings of the prefix, imported in one go (a .reg file of version 5
# is UTF-16):
# - Japanese text needs a font with Japanese glyphs: the dialogs' faces, and
#   the desktop's own, are drawn in IPA P Gothic (fonts-ipafont-gothic);
# - a desktop of Wine's own, since no window manager runs on the virtual
#   display: Wine then draws the windows' frames and captions itself, and
#   the screenshots show them;
# - PDF files open with the driver's --record-opened mode instead of Wine's
#   own association (winebrowser, which hands them to the host's opener).
settings_reg="$build_dir/smoke-settings.reg"
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for face in "ＭＳ Ｐゴシック" "ＭＳ ゴシック" "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2" "System" \
    "Tahoma" "Microsoft Sans Serif" "Segoe UI"; do
    printf '"%s"="IPAPGothic"\r\n' "$face"
  done
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n'
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1280x1024"\r\n'
  printf '\r\n[HKEY_CLASSES_ROOT\\.pdf]\r\n@="kestrune.smoke.document"\r\n'
  printf '\r\n[HKEY_CLASSES_ROOT\\kestrune.smoke.document\\shell\\open\\command]\r\n@=%s\r\n' \
    "$(reg_string "\"$(winepath -w "$build_dir/kestrune_smoke.exe")\" --record-opened \"$(winepath -w "$opened_record")\" \"%1\"")"
} | iconv -f UTF-8 -t UTF-16 > "$settings_reg"
wine regedit /S "$(winepath -w "$settings_reg")"

# The program folder: the settings file and a folder of documents, among
# them names with Japanese characters, an upper-case extension and a file
# that is not a PDF. The names are listed in the order the list shows them
# (ASCII letters compared upper-cased, then code points); the driver adds
# the last one itself before it presses F5. 請求書.pdf alone has a text
# layer (one text stream as the first device row reads it, holding 御中 as
# CP932 hex), which the driver's search finds.
artifacts="$build_dir/artifacts"
rm -rf "$work"
mkdir -p "$work/書類" "$artifacts"
names=(report.pdf Scan_001.PDF 見積書_2024.pdf 請求書.pdf)
added_name=領収書.pdf
for name in "${names[@]}"; do
  printf '%%PDF-1.4\n%%%%EOF\n' > "$work/書類/$name"
done
printf '%%PDF-1.4\n1 0 obj\n<< /Length 22 >>\nstream\nBT <8CE49286> Tj ET\nendstream\nendobj\n%%%%EOF\n' \
  > "$work/書類/請求書.pdf"
printf 'not a document\n' > "$work/書類/メモ.txt"

# The generation's folder: 600 entries, documents holding 御中, which the
# rule file names 済 and their name without ".pdf"; the first two entries
# are folders, which cannot be loaded and are named in one box after the
# generation. The driver holds the program past the half second after which
# the progress window opens and presses キャンセル in it.
generation=生成
mkdir -p "$work/$generation"
for number in $(seq -w 2 599); do
  printf '%%PDF-1.4\n1 0 obj\n<< /Length 40 >>\nstream\nBT\n<8CE49286> Tj\n0 Tc\nET\nendstream\nendobj\n%%%%EOF\n' \
    > "$work/$generation/gen_$number.pdf"
done
mkdir "$work/$generation/gen_000.pdf" "$work/$generation/gen_001.pdf"
# The recognition row's folder: six scans without a text layer, drawn by
# the preset dev's make_scan (KESTRUNE_MAKE_SCAN), and one document with a
# text layer; the rules name them from their words.
ocr_folder=文字認識
mkdir -p "$work/$ocr_folder"
make_scan=${KESTRUNE_MAKE_SCAN:-$root/build/dev/make_scan}
ocr_arguments=()
if [ -x "$make_scan" ]; then
  for number in 1 2 3 4 5 6; do
    QT_QPA_PLATFORM=offscreen "$make_scan" --pdf --width-mm 105 --height-mm 148 --seed "$number" \
      "$work/$ocr_folder/scan_$number.pdf" "28|請求書" "16|2024年4月1日" > /dev/null 2>&1
  done
  cp "$root/packaging/check/scan0001.pdf" "$work/$ocr_folder/text_layer.pdf"
  ocr_arguments=(--ocr-folder "$ocr_folder" --ocr-pages 7
                 --ocr-names "請scan_1|請scan_2|請scan_3|請scan_4|請scan_5|請scan_6|inv_text_layer")
else
  echo "smoke-windows: no make_scan at $make_scan; the recognition row's step is left out" >&2
fi
printf '御中,済%%F\r\n請求書,請%%F\r\nInvoice,inv_%%F\r\n' | iconv -f UTF-8 -t CP932 > "$work/kestrune.csv"

# kestrune.ini exactly as the program writes it: CP932, CR LF after the
# first four lines and nothing after the last value.
folder_cp932=$(printf '書類' | iconv -f UTF-8 -t CP932)
printf '[CONFIG]\r\nTARGET_FOLDER=%s\r\nSCANNER=%d\r\nBUFFER=%d\r\nADD_NEWLINE=%d' \
  "$folder_cp932" 0 1048576 1 > "$work/kestrune.ini"

rm -f "$artifacts"/main-window.* "$artifacts"/search-dialog.* "$artifacts"/generation.*
# A recognition cache of this run's own: pages recognised by an earlier run
# would come back at once, before the progress window opens.
mkdir -p "$work/cache"
export KESTRUNE_CACHE_DIR
KESTRUNE_CACHE_DIR=$(winepath -w "$work/cache")
arguments=(--program "$(winepath -w "$build_dir/kestrune.exe")" --work "$(winepath -w "$work")"
           --screenshots "$(winepath -w "$artifacts")" --added "$added_name" --search 御中 --hit 請求書.pdf
           --opened "$(winepath -w "$opened_record")" --generation "$generation" --generated 済
           "${names[@]}" "${ocr_arguments[@]}")
# The Wine session of the commands above has no display; the test's own
# session starts afresh on the virtual one.
# Nothing here may hang CI: a Wine session that does not end, or a run far
# beyond its seconds, fails the test instead.
wait_for_wine() {
  if ! timeout 60 wineserver --wait; then
    echo "smoke-windows: the Wine session did not end within 60 s" >&2
    wineserver --kill || true
    exit 1
  fi
}
wait_for_wine
started=$(date +%s%N)
timeout 180 xvfb-run -a -s "-screen 0 1280x1024x24" wine "$build_dir/kestrune_smoke.exe" "${arguments[@]}"
wait_for_wine
finished=$(date +%s%N)

# The driver compares the settings file written at the end with the one
# read at the start, followed by the window size it gave the window.
if command -v bmptopnm > /dev/null && command -v pnmtopng > /dev/null; then
  for picture in main-window search-dialog generation; do
    bmptopnm "$artifacts/$picture.bmp" 2> /dev/null | pnmtopng > "$artifacts/$picture.png" 2> /dev/null
  done
fi
elapsed_ms=$(( (finished - started) / 1000000 ))
printf 'smoke-windows: passed in %d.%01d s; screenshots in %s\n' $((elapsed_ms / 1000)) $((elapsed_ms % 1000 / 100)) \
  "$artifacts"
