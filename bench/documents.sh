# Shared by the command-line benchmarks (sourced): installs what they need,
# builds kestrune-cli and the document generator (preset bench, Release), and
# makes a folder of COUNT scanned-like documents of about 1 MB each in a
# temporary folder, which becomes the current directory. Sets $cli. With
# --flate the documents are those of the compressed-stream profiles (2, 3).
#
#   . bench/documents.sh COUNT NAME [--flate]
set -eu

cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build build/bench -j"$(nproc)" --target kestrune-cli make_documents >/dev/null
cli=$PWD/build/bench/kestrune-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-$2-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/docs"
build/bench/make_documents ${3:-} "$work/docs" "$1"
cd "$work"
echo "$1 documents, $(du -sm docs | cut -f1) MB, $(nproc) processors"

# The documents must be real PDFs that the other tools read too.
pdftotext docs/doc_0001.pdf - | grep -q "Invoice number 1" || { echo "pdftotext reads no text" >&2; exit 1; }
pdftotext_each='for f in docs/*.pdf; do pdftotext "$f" - >/dev/null; done'
