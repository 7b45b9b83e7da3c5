#!/usr/bin/env bash
# Builds the reply fuzzer with clang in its own build folder and runs it for a bounded time.
# Usage: tools/fuzz.sh [build folder]   (default: build/fuzz)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/fuzz}"

CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DQV_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_reply fuzz_seeds

seeds="$build/seeds"
corpus="$build/corpus"
mkdir -p "$seeds" "$corpus"
"$build/tests/fuzz/fuzz_seeds" "$seeds"

"$build/tests/fuzz/fuzz_reply" "$corpus" "$seeds" \
  -max_total_time=30 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/"
