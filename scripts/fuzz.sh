#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them for SECONDS seconds in all: a
# quarter each for the device profiles, the two inflating paths of the
# compressed-stream profiles and the general text extraction row, an eighth
# for the rule file reader and the rest for the rename journal's reader. Exits non-zero on any finding;
# the crashing input is left in build/fuzz/artifacts/.
#
#   bash scripts/fuzz.sh SECONDS
# KESTRUNE_JOBS sets the number of build jobs (default: the processors).
set -euo pipefail

seconds="${1:?usage: scripts/fuzz.sh SECONDS}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The preset instruments the core library for coverage too, not only the
# fuzzers' own sources: without it libFuzzer would be blind inside the engine.
cmake --preset fuzz -G Ninja > /dev/null
cmake --build --preset fuzz -j"${KESTRUNE_JOBS:-$(nproc)}" --target extract_fuzzer inflate_paths_fuzzer pdf_text_fuzzer rule_file_fuzzer journal_fuzzer

# The seeds: small documents of every device family from the tests' writer,
# and bare zlib streams.
seeds="build/fuzz/seeds/extract"
corpus="build/fuzz/corpus/extract"
mkdir -p "$seeds" "$corpus" build/fuzz/artifacts
clang++ -std=c++20 -O1 -I. fuzz/make_seed_corpus.cpp tests/support/pdf_writer.cpp tests/support/deflate_writer.cpp -lz \
  -o build/fuzz/make_seed_corpus
build/fuzz/make_seed_corpus "$seeds"

# The first folder takes the inputs that libFuzzer finds; the seeds stay as
# they are. Every finding ends the run with a non-zero status.
extract_seconds=$(( seconds / 4 ))
inflate_seconds=$(( seconds / 4 ))
pdf_text_seconds=$(( seconds / 4 ))
build/fuzz/extract_fuzzer "$corpus" "$seeds" \
  -dict=fuzz/extract.dict -max_total_time="$extract_seconds" -max_len=65536 -timeout=20 \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1

inflate_corpus="build/fuzz/corpus/inflate_paths"
mkdir -p "$inflate_corpus"
build/fuzz/inflate_paths_fuzzer "$inflate_corpus" "$seeds" \
  -dict=fuzz/extract.dict -max_total_time="$inflate_seconds" -max_len=65536 -timeout=20 \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1

pdf_corpus="build/fuzz/corpus/pdf_text"
mkdir -p "$pdf_corpus"
build/fuzz/pdf_text_fuzzer "$pdf_corpus" "$seeds" \
  -dict=fuzz/extract.dict -max_total_time="$pdf_text_seconds" -max_len=65536 -timeout=20 \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1

rules_seconds=$(( seconds / 8 ))
rules_corpus="build/fuzz/corpus/rule_file"
mkdir -p "$rules_corpus"
printf '請求書,%%Y%%M%%D_請求書\nA,B,C,D\n,%%L3\n' > "$rules_corpus/seed.csv"
build/fuzz/rule_file_fuzzer "$rules_corpus" \
  -max_total_time="$rules_seconds" -max_len=4096 -timeout=20 \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1

journal_corpus="build/fuzz/corpus/journal"
mkdir -p "$journal_corpus"
printf '# remark\nbatch\t1\t2024-01-01 00:00:00\trename\t0\t/scans\t2049\t131\nmove\t1\t1\t/scans/a%%09.pdf\t/scans/b.pdf\t2049\t7\t120\t1700000000000000000\ndone\t1\t1\t2049\t7\t120\t1700000000000000000\nend\t1\nbatch\t2\t2024-01-01 00:00:01\tundo\t1\nskipped\t2\t1\nfailed\t2\t1\nend\t2\n' \
  > "$journal_corpus/seed.txt"
build/fuzz/journal_fuzzer "$journal_corpus" \
  -max_total_time="$(( seconds - extract_seconds - inflate_seconds - pdf_text_seconds - rules_seconds ))" \
  -max_len=8192 -timeout=20 -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
