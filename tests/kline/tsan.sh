#!/usr/bin/env bash
# Builds the K-line data models and their tests with ThreadSanitizer in a folder of their own
# (the models on JUCE's core and message loop alone, see QV_KLINE_TSAN) and runs them.
# Usage: tests/kline/tsan.sh [build folder]   (default: build/kline_tsan)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$repo/build/kline_tsan}"

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_KLINE_TSAN=ON -DQV_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target kline_model_tests

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export TZ="${TZ:-Asia/Shanghai}"
"$build/tests/kline/kline_model_tests" --gtest_brief=1
