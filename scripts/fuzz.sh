#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs extract_fuzzer for SECONDS seconds in
# all. Exits non-zero on any finding; the crashing input is left in
# build/fuzz/artifacts/.
#
#   bash scripts/fuzz.sh SECONDS
set -euo pipefail

seconds="${1:?usage: scripts/fuzz.sh SECONDS}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Coverage instrumentation for the core library too, not only for the
# fuzzer's own source: without it libFuzzer would be blind inside the engine.
cmake --preset fuzz -G Ninja -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build --preset fuzz -j4 --target extract_fuzzer

# The seeds: small documents of every device family from the tests' writer.
seeds="build/fuzz/seeds/extract"
corpus="build/fuzz/corpus/extract"
mkdir -p "$seeds" "$corpus" build/fuzz/artifacts
clang++ -std=c++20 -O1 -I. fuzz/make_seed_corpus.cpp tests/support/pdf_writer.cpp -lz \
  -o build/fuzz/make_seed_corpus
build/fuzz/make_seed_corpus "$seeds"

# The first folder takes the inputs that libFuzzer finds; the seeds stay as
# they are. Every finding ends the run with a non-zero status.
build/fuzz/extract_fuzzer "$corpus" "$seeds" \
  -dict=fuzz/extract.dict -max_total_time="$seconds" -max_len=65536 -timeout=20 \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
