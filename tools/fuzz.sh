#!/usr/bin/env bash
# Builds the fuzzers with clang in their own build folder and runs each for a bounded time:
# the reply fuzzer, then the formula-file fuzzer.
# Usage: tools/fuzz.sh [build folder]   (default: build/fuzz)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/fuzz}"

CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DQV_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_reply fuzz_seeds fuzz_formula_file make_formula_seeds

seeds="$build/seeds"
corpus="$build/corpus"
mkdir -p "$seeds" "$corpus"
"$build/tests/fuzz/fuzz_seeds" "$seeds"

"$build/tests/fuzz/fuzz_reply" "$corpus" "$seeds" \
  -max_total_time=30 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/"

formula_seeds="$build/formula_seeds"
formula_corpus="$build/formula_corpus"
mkdir -p "$formula_seeds" "$formula_corpus"
"$build/tests/fuzz/make_formula_seeds" "$formula_seeds"

"$build/tests/fuzz/fuzz_formula_file" "$formula_corpus" "$formula_seeds" \
  -max_total_time=20 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/formula-"
