#!/usr/bin/env bash
# Builds the data module's tests and the quote model's threaded tests with ThreadSanitizer in
# their own folder and runs them.
# Usage: tools/tsan.sh [build folder]   (default: build/tsan)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/tsan}"

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_BUILD_GUI=OFF -DQV_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --parallel "${QV_BUILD_JOBS:-4}" --target qvdata_tests quotes_model_tests

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export TZ="${TZ:-Asia/Shanghai}"
"$build/tests/qvdata_tests" --gtest_brief=1
"$build/tests/quotes_model_tests" --gtest_brief=1
