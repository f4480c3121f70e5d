#!/usr/bin/env bash
# Installs the Debian packages that kestrune needs, when they are missing.
# Usage: scripts/install-deps.sh run|test|bench|windows|package|screenshot
# As root it runs apt-get itself; any other user is told the one line to run.
set -euo pipefail

# qt6-translations-l10n: Qt's own Japanese texts for the stock dialogs.
# libdeflate-dev: the fast inflater of the compressed-stream profiles (the
# Windows build has none and keeps zlib alone).
# libtesseract-dev and the language data (Japanese, English, and osd for the
# orientation of a page), and poppler's core headers for the image of a
# scanned page (libpoppler-private-dev): the recognition row.
# libqpdf-dev: the worker writes the text layer of `kestrune-cli ocr` with
# qpdf (not cross-built: the Windows build goes without).
common=(cmake ninja-build g++ pkgconf zlib1g-dev libdeflate-dev qt6-base-dev qt6-translations-l10n libgl-dev
        fonts-ipafont-gothic xdg-utils libpoppler-cpp-dev libpoppler-private-dev poppler-data libtesseract-dev
        tesseract-ocr-jpn tesseract-ocr-eng tesseract-ocr-osd libqpdf-dev)
case "${1:-run}" in
  run) wanted=("${common[@]}") ;;
  # desktop-file-utils: the desktop entry's check among the tests; qpdf and
  # poppler-utils: the text layer's test checks the files written with
  # `qpdf --check` and reads them with pdftotext.
  test) wanted=("${common[@]}" libgtest-dev googletest clang libclang-rt-14-dev desktop-file-utils qpdf poppler-utils) ;;
  # tesseract-ocr: the tesseract command, the recognition benchmark's peer;
  # Pillow, NumPy, img2pdf and dpkg-dev make its evaluation set of scans
  # (bench/make_ocr_eval_set.sh), python3-levenshtein scores it; qpdf turns
  # pages for the text layer's benchmark, and valgrind counts the
  # instructions of its worker.
  bench) wanted=("${common[@]}" libbenchmark-dev poppler-utils pdfgrep hyperfine tesseract-ocr python3 time
                 python3-pil python3-numpy python3-levenshtein img2pdf dpkg-dev qpdf valgrind) ;;
  # The Windows programs, cross-compiled with mingw-w64; their tests run under
  # Wine, the window's smoke test on a virtual display (xvfb-run needs xauth),
  # its screenshot drawn in IPA P Gothic and kept as PNG too (netpbm). The
  # icon resource is drawn as SVG by a program built for this machine (g++)
  # and rendered with rsvg-convert. The worker's libraries are cross-built
  # from Debian's sources (scripts/build-windows-deps.sh: dpkg-source, make
  # and the C compiler, nasm for libjpeg-turbo's SIMD code, pkgconf), and
  # the zip ships Debian's poppler-data and language data; python3 writes
  # the PDFs on which the Windows text is compared with Linux's.
  windows) wanted=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
                   wine wine64 googletest xvfb xauth fonts-ipafont-gothic netpbm librsvg2-bin dpkg-dev make nasm
                   pkgconf xz-utils python3 poppler-data tesseract-ocr-jpn tesseract-ocr-eng tesseract-ocr-osd) ;;
  # The packages (scripts/package.sh): the icons rendered with rsvg-convert,
  # the Debian package's dependencies from dpkg-shlibdeps and its flags from
  # dpkg-buildflags (dpkg-dev), manual pages compressed with gzip, and the
  # checks of the desktop entry, the AppStream metadata and the package.
  package) wanted=("${common[@]}" librsvg2-bin dpkg-dev gzip desktop-file-utils appstream lintian) ;;
  # The README's screenshot of the window (scripts/screenshot.sh): a virtual
  # display, a window manager, the clicks, the capture as PNG and a fixed date.
  screenshot) wanted=("${common[@]}" xvfb xauth x11-utils openbox xdotool x11-apps netpbm faketime) ;;
  *) echo "usage: $0 run|test|bench|windows|package|screenshot" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "kestrune needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
