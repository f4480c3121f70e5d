#!/bin/sh
# The rename journal's reading, over a journal of one batch of MOVES
# renamings (160,000 by default) whose files are all there:
#   kestrune-cli undo --dry-run                       target: at most 1 s
#   kestrune-cli rename of a folder of one document   target: at most 50 ms
# as whole processes, measured with hyperfine.
#
#   bench/journal_benchmark.sh [MOVES]
moves=${1:-160000}
document_count=1
bench_name=journal-bench
. "$(dirname "$0")/documents.sh"
printf 'Invoice,renamed\r\n' >kestrune.csv

# The big batch: many/oNNN.pdf renamed to many/nNNN.pdf, in the journal's
# form of earlier versions (a batch record without its folder).
mkdir many
(cd many && seq -f 'n%.0f.pdf' 1 "$moves" | xargs touch)
awk -v moves="$moves" -v folder="$PWD/many" 'BEGIN {
  print "batch\t1\t2024-01-01 00:00:00\trename"
  for (n = 1; n <= moves; n++) {
    printf "move\t1\t%d\t%s/o%d.pdf\t%s/n%d.pdf\ndone\t1\t%d\n", n, folder, n, folder, n, n
  }
  print "end\t1"
}' >kestrune_history.txt
echo "journal: $moves moves, $(du -m kestrune_history.txt | cut -f1) MB"
test "$("$cli" undo --dry-run | wc -l)" = "$moves"

hyperfine --warmup 1 --runs 5 --style basic \
  -n "kestrune-cli undo --dry-run ($moves moves)" "$cli undo --dry-run >/dev/null"
hyperfine --warmup 2 --runs 20 --style basic \
  --prepare 'mv docs/renamed.pdf docs/doc_0001.pdf 2>/dev/null || true' \
  -n "kestrune-cli rename, one document ($moves moves in the journal)" "$cli rename docs >/dev/null"
