#!/usr/bin/env bash
# Builds tests with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer and runs
# them. SOCI's type information is not exported, so the vptr check of UndefinedBehaviorSanitizer
# stays off.
# Usage: tools/asan.sh [build folder] [all]
#   without "all": the data module's, the platform layer's and the stand-ins' tests (labels
#     qvdata, platform and services), built with clang in the clang sanitizer folder the fuzz
#     targets share (default build/clang_sanitizers; run tools/fuzz.sh on it after this, not at
#     the same time); this is the part the test command runs.
#   with "all": the whole suite, the program's and the formula engine's tests too, built with g++
#     in a folder of its own (default build/asan-all); it needs a display (run it under xvfb-run
#     like the test command) and takes much longer.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scope="${2:-part}"
jobs="${QV_BUILD_JOBS:-$(nproc)}"

if [ "$scope" = all ]; then
  build="${1:-$repo/build/asan-all}"
  flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$build" --parallel "$jobs"
  labels='.'
else
  build="${1:-$repo/build/clang_sanitizers}"
  source "$repo/tools/clang_sanitizers.sh"
  configure_clang_sanitizers "$repo" "$build"
  cmake --build "$build" --parallel "$jobs" --target qvdata_tests platform_tests \
    qv_platform_test_child qv_upgrader gateway_tests market_tests push_service_tests marketing_service_tests
  labels='qvdata|platform|services'
fi

# The tests that run the sanitizer and fuzz builds themselves are not run again inside them.
nested='^tsan$|qvdata_asan|fuzz_targets'

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1 ${UBSAN_OPTIONS:-}"
export TZ="${TZ:-Asia/Shanghai}"
cd "$build"
ctest --output-on-failure --parallel "${QV_TEST_JOBS:-2}" -L "$labels" -E "$nested"
