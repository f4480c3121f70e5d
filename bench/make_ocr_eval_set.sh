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
# reads them. The packages are fetched with apt-get (download and source
# only: nothing is installed but the tools below).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build/ocr-eval}
mkdir -p "$out"
out=$(cd "$out" && pwd)

need=(poppler-utils python3-pil python3-numpy python3-levenshtein img2pdf dpkg-dev)
missing=()
for package in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "install first: sudo apt-get install -y ${missing[*]}" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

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
  # A source package without touching the machine's own apt lists.
  apt_dir=$sources/apt
  mkdir -p "$apt_dir/lists/partial"
  cat >"$apt_dir/source.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir" -o "Dir::State::Lists=$apt_dir/lists")
  apt-get "${opts[@]}" update -qq >/dev/null
  apt-get "${opts[@]}" source --download-only tesseract >/dev/null 2>&1
  mkdir -p tesseract-test
  tar xzf tesseract_*.orig-test.tar.gz -C tesseract-test --strip-components=1 --wildcards '*/testing/*'
  rm -rf tesseract_* "$apt_dir"
fi

# (PIL tells of its TIFF strips as it writes them.)
/usr/bin/python3 "$here/ocr_eval_set.py" "$sources" "$out" 2>&1 | { grep -v STRIP_SIZE || true; }
echo "$(($(wc -l <"$out/pages.tsv") - 1)) pages in $out ($(du -sh "$out/pages" | cut -f1))"
