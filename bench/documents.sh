# Shared by the command-line benchmarks (sourced): installs what they need,
# builds kestrune-cli and the document generator (preset bench, Release), and
# makes a folder of COUNT scanned-like documents of about 1 MB each in a
# temporary folder, which becomes the current directory. Sets $cli. The
# targets named in $bench_targets are built as well.
#
#   document_count=COUNT; bench_name=NAME; [document_options=...;] . bench/documents.sh
#
# document_options go to make_documents (e.g. "--family paperline").
# (Both come in variables: the dot command of dash takes no arguments, and
# $1 and $2 here would be the calling script's own.)
set -eu

cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build build/bench -j"${KESTRUNE_JOBS:-$(nproc)}" --target kestrune-cli make_documents ${bench_targets:-} >/dev/null
cli=$PWD/build/bench/kestrune-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-$bench_name-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/docs"
build/bench/make_documents ${document_options:-} "$work/docs" "$document_count"
cd "$work"
echo "$document_count documents, $(du -sm docs | cut -f1) MB, $(nproc) processors"

# The documents must be real PDFs that the other tools read too.
pdftotext docs/doc_0001.pdf - | grep -q "Invoice number 1" || { echo "pdftotext reads no text" >&2; exit 1; }
pdftotext_each='for f in docs/*.pdf; do pdftotext "$f" - >/dev/null; done'
