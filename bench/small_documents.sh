# Shared by the benchmarks over small documents (sourced): installs what they
# need, builds kestrune-cli, its worker program kestrune-pdftext and the
# document generator (preset bench, Release), and makes a temporary folder,
# which becomes the current directory. Sets $cli and defines:
#
#   small_documents FAMILY COUNT   COUNT two-page scans of about 47 KB each in
#                                  the layout of FAMILY (make_documents
#                                  --family: tx rksj stratos paperline harvel),
#                                  their text in a Japanese CID font, in ./FAMILY
#   row_family ROW                 the family whose layout row ROW reads (row 5,
#                                  any searchable PDF, reads the tx folder)
#   build_revisions REVISION...    builds kestrune-cli (and its worker, where the
#                                  revision has one) of each revision, exported
#                                  with git archive, Release, and sets $builds:
#                                  "current=$cli" and one NAME=PROGRAM per
#                                  revision, NAME its short hash
#   mean_ms CSV NAME               the mean of benchmark NAME in hyperfine's CSV
#   ratio CSV NAME_A NAME_B        mean of A / mean of B
#
#   bench_name=NAME; . bench/small_documents.sh
#
# (The name comes in a variable: the dot command of dash takes no arguments.)
set -eu

cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build build/bench -j"${KESTRUNE_JOBS:-$(nproc)}" --target kestrune-cli kestrune-pdftext make_documents >/dev/null
cli=$root/build/bench/kestrune-cli
# Every kestrune-cli here finds the worker program beside itself.
unset KESTRUNE_PDF_WORKER

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-$bench_name-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "$(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg)"

small_documents() {
  mkdir -p "$1"
  "$root/build/bench/make_documents" --family "$1" --pages 2 "$1" "$2" 20000
  # Real PDFs that poppler's own tool reads too.
  pdftotext "$1/doc_0001.pdf" - | grep -q "Invoice number 1" || { echo "pdftotext reads no text in $1" >&2; exit 1; }
}

row_family() {
  case "$1" in
    0) echo tx ;; 1) echo rksj ;; 2) echo stratos ;; 3) echo paperline ;; 4) echo harvel ;; 5) echo tx ;;
  esac
}

build_revisions() {
  builds="current=$cli"
  for revision in "$@"; do
    short=$(git -C "$root" rev-parse --short "$revision")
    mkdir -p "reference-$short"
    git -C "$root" archive "$revision" | tar -x -C "reference-$short"
    cmake -S "reference-$short" -B "reference-$short/build" -DCMAKE_BUILD_TYPE=Release \
      -DKESTRUNE_WITH_QT=OFF -DKESTRUNE_TESTS=OFF >/dev/null
    cmake --build "reference-$short/build" -j"${KESTRUNE_JOBS:-$(nproc)}" --target kestrune-cli >/dev/null
    builds="$builds $short=$work/reference-$short/build/kestrune-cli"
  done
}

mean_ms() {
  awk -F, -v name="$2" '$1 == name { printf "%.3f", $2 * 1000 }' "$1"
}

ratio() {
  awk -F, -v a="$2" -v b="$3" '$1 == a { x = $2 } $1 == b { y = $2 } END { printf "%.3f", x / y }' "$1"
}
