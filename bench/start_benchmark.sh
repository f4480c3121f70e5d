#!/bin/sh
# The start of the command line: kestrune-cli --help against a C program that
# does nothing, both started directly (no shell), in one run; with each
# REVISION given, the --help of kestrune-cli built from it too.
# Target: --help at most 1.5 ms, or at most twice the do-nothing start.
#
#   bench/start_benchmark.sh [REVISION...]
#
# Measured with hyperfine (installed by scripts/install-deps.sh bench).
bench_name=start-bench
. "$(dirname "$0")/small_documents.sh"

printf 'int main(void) { return 0; }\n' >nothing.c
cc -O2 -o nothing nothing.c

build_revisions "$@"
set -- -n "do-nothing C program" ./nothing
for build in $builds; do
  name=${build%%=*}
  [ "$name" = current ] && name="kestrune-cli --help" || name="$name kestrune-cli --help"
  set -- "$@" -n "$name" "${build#*=} --help"
done
hyperfine -N --warmup 50 --runs 2000 --style basic --export-csv start.csv "$@"

help=$(mean_ms start.csv "kestrune-cli --help")
nothing=$(mean_ms start.csv "do-nothing C program")
echo "kestrune-cli --help: $help ms; do-nothing start: $nothing ms; ratio $(ratio start.csv "kestrune-cli --help" "do-nothing C program")"
awk -v h="$help" -v n="$nothing" 'BEGIN { ok = h <= 1.5 || h <= 2 * n; print ok ? "target met" : "target missed"; exit !ok }'
