#!/usr/bin/env bash
# Builds tests with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer in their
# own folder and runs them. SOCI's type information is not exported, so the vptr check of
# UndefinedBehaviorSanitizer stays off.
# Usage: tools/asan.sh [build folder] [all]   (default folder: build/asan)
#   without "all": the data module's, the platform layer's and the stand-ins' tests (labels
#     qvdata, platform and services); this is the part the test command runs, as it fits the
#     test command's time budget on two cores.
#   with "all": the whole suite, the program's and the formula engine's tests too; it needs
#     a display (run it under xvfb-run like the test command) and takes much longer.
#   QV_STEP=build|run|all (tools/sanitizer_step.sh); QV_JOBS compilers, QV_TEST_JOBS tests at once.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/asan}"
scope="${2:-part}"
source "$repo/tools/sanitizer_step.sh"

gui=OFF
targets=(qvdata_tests qvdata_exports_tests platform_tests qv_platform_test_child qv_upgrader gateway_tests market_tests
  push_service_tests marketing_service_tests)
labels='qvdata|platform|services'
if [ "$scope" = all ]; then
  gui=ON
  targets=(all)
  labels='.'
fi

if [ "$qv_step" != run ]; then
  # -Wno-maybe-uninitialized: with the sanitizers' checks inlined, g++ sees a path through
  # Boost.PropertyTree's optional<int> that reads it unset, a path no run can take.
  flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  flags="$flags -Wno-maybe-uninitialized"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_BENCH=OFF -DQV_BUILD_GUI="$gui" \
    "${qv_sanitizer_flags[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$build" --parallel "$qv_jobs" --target "${targets[@]}"
fi
[ "$qv_step" = build ] && exit 0
qv_require_built "$build" "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1 ${UBSAN_OPTIONS:-}"
export TZ="${TZ:-Asia/Shanghai}"
cd "$build"
# The tests that run the sanitizer and fuzz folders are not run again inside them.
ctest --output-on-failure --parallel "${QV_TEST_JOBS:-2}" -L "$labels" -LE '^(tsan|asan|fuzz)$'
