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

# The big batch: many/oNNN.pdf renamed to many/nNNN.pdf, each done record
# with the file's identity (device, inode, size, modification time in
# nanoseconds), in the order a renaming writes them.
mkdir many
(cd many && seq -f 'n%.0f.pdf' 1 "$moves" | xargs touch)
folder_identity=$(stat -c '%d	%i' .)
find many -type f -printf '%f\t%D\t%i\t%s\t%T@\n' | sort -k1.2n | awk -F '\t' -v here="$PWD" -v start="$folder_identity" '
  BEGIN { print "batch\t1\t2024-01-01 00:00:00\trename\t0\t" here "\t" start }
  {
    n = substr($1, 2, length($1) - 5)
    split($5, time, ".")
    mtime = time[1] substr(time[2] "000000000", 1, 9)
    sub(/^0+/, "", mtime)
    printf "move\t1\t%d\t%s/many/o%d.pdf\t%s/many/n%d.pdf\ndone\t1\t%d\t%s\t%s\t%s\t%s\n", n, here, n, here, n, n, $2, $3, $4, mtime
  }
  END { print "end\t1" }' >kestrune_history.txt
echo "journal: $moves moves, $(du -m kestrune_history.txt | cut -f1) MB"
test "$("$cli" undo --dry-run | wc -l)" = "$moves"

hyperfine --warmup 1 --runs 5 --style basic \
  -n "kestrune-cli undo --dry-run ($moves moves)" "$cli undo --dry-run >/dev/null"
hyperfine --warmup 2 --runs 20 --style basic \
  --prepare 'mv docs/renamed.pdf docs/doc_0001.pdf 2>/dev/null || true' \
  -n "kestrune-cli rename, one document ($moves moves in the journal)" "$cli rename docs >/dev/null"
