#!/usr/bin/env bash
# Builds the detail views' thread tests with ThreadSanitizer in their own folder and runs them.
# Usage: tests/minute/detail/tsan_detail.sh [build folder]   (default: build/detail_tsan)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${1:-$repo/build/detail_tsan}"

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target detail_tsan_tests -j "${QV_BUILD_JOBS:-2}"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export TZ="${TZ:-Asia/Shanghai}"
"$build/tests/minute/detail/detail_tsan_tests" --gtest_brief=1
