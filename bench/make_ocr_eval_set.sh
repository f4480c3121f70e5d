#!/bin/bash
# Rebuilds the recognition row's evaluation set: scans of documents this
# project did not make, each with the text it must read.
#
#   bench/make_ocr_eval_set.sh [DIR]      (default build/ocr-eval)
#
# - Japanese manuals that Debian ships as PDF (TeX Live's Japanese packages,
#   the Debian Edu manual): the text layer, read by pdftotext, is the truth;
#   the page is rendered by pdftoppm and stored as a scan would be (gray
#   JPEG, one-bit Flate, CCITT G4 at fax fine and standard resolution; 200,
#   300 and 400 dpi; some skewed by 0.5-2 degrees, with noise and light
#   blur), and each page again turned by 90, 180 or 270 degrees;
# - Tesseract's own test scans with their ground truth (its Debian source
#   package).
#
# The pages are split into two halves, alternately in a fixed order:
# "tuning" (where the reading's rules may be tuned) and "held-out" (where
# they are reported). DIR/pages.tsv lists them; bench/ocr_accuracy_benchmark.sh
# reads them. The documents' packages are fetched with apt-get download and
# apt-get source (nothing of them is installed); the tools come from
# scripts/install-deps.sh bench.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build/ocr-eval}
mkdir -p "$out"
out=$(cd "$out" && pwd)

"$here/../scripts/install-deps.sh" bench

sources=$out/sources
mkdir -p "$sources"
cd "$sources"
if [ ! -d tree ]; then
  apt-get download texlive-lang-japanese debian-edu-doc-ja >/dev/null 2>&1
  mkdir -p tree
  for deb in texlive-lang-japanese_*.deb debian-edu-doc-ja_*.deb; do
    dpkg-deb --fsys-tarfile "$deb" | tar x -C tree --wildcards '*.pdf'
  done
  rm -f ./*.deb
fi
if [ ! -d tesseract-test ]; then
  # A source package without touching the machine's own apt lists: the
  # machine's Debian archives (those signed by Debian's archive key, or
  # listed as .../debian) as source archives, in a folder of their own.
  apt_dir=$sources/apt
  mkdir -p "$apt_dir/lists/partial"
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] && grep -q debian-archive-keyring "$list" &&
      sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt_dir/$(basename "$list")"
  done
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -n -E 's|^deb (\[[^]]*\] )?([^ ]*/debian/? .*)|deb-src \1\2|p' "$list"
  done >"$apt_dir/debian.list"
  opts=(-o "Dir::Etc::SourceList=$apt_dir/debian.list" -o "Dir::Etc::SourceParts=$apt_dir"
        -o "Dir::State::Lists=$apt_dir/lists")
  apt-get "${opts[@]}" update -qq >/dev/null 2>&1 || true
  apt-get "${opts[@]}" source --download-only tesseract >/dev/null 2>&1 ||
    { echo "apt-get source tesseract failed: no Debian source archive reached" >&2; exit 1; }
  mkdir -p tesseract-test
  tar xzf tesseract_*.orig-test.tar.gz -C tesseract-test --strip-components=1 --wildcards '*/testing/*'
  rm -rf tesseract_* "$apt_dir"
fi

# (PIL tells of its TIFF strips as it writes them.)
/usr/bin/python3 "$here/ocr_eval_set.py" "$sources" "$out" 2>&1 | { grep -v STRIP_SIZE || true; }
echo "$(($(wc -l <"$out/pages.tsv") - 1)) pages in $out ($(du -sh "$out/pages" | cut -f1))"
