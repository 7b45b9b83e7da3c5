#!/usr/bin/env bash
# Builds every threaded test program (tests/<part>/tsan.cmake: the data module, the quote model,
# the minute model, the detail views' holders and tick models, the K-line models) with
# ThreadSanitizer in one folder of its own and runs them. The folder builds nothing else: no
# program screens, no other tests, no benchmarks.
# Usage: tools/tsan.sh [build folder] [program regex]   (default folder: build/tsan)
#   With a regex, only the matching programs are built and run (e.g. tools/tsan.sh build/tsan kline).
#   QV_STEP=build|run|all (tools/sanitizer_step.sh); QV_JOBS compilers, QV_TEST_JOBS programs at once.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/tsan}"
only="${2:-}"
source "$repo/tools/sanitizer_step.sh"

targets=(tsan_tests)
if [ "$qv_step" != run ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TSAN=ON \
    "${qv_sanitizer_flags[@]}" >/dev/null
fi
if [ -n "$only" ] && [ -f "$build/build.ninja" ]; then
  mapfile -t targets < <(cd "$build" && ctest -N -R "$only" | sed -n 's/^ *Test *#[0-9]*: //p')
  [ ${#targets[@]} -gt 0 ] || { echo "tsan: no test program matches '$only'" >&2; exit 1; }
fi
if [ "$qv_step" != run ]; then
  cmake --build "$build" --parallel "$qv_jobs" --target "${targets[@]}"
fi
[ "$qv_step" = build ] && exit 0
qv_require_built "$build" "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export TZ="${TZ:-Asia/Shanghai}"
cd "$build"
ctest --output-on-failure --parallel "${QV_TEST_JOBS:-$(nproc)}" -R "${only:-.}"
