#!/usr/bin/env bash
# Configures (once) and builds everything the tests need into build/ (or $QV_BUILD_DIR): the
# program and the tests (the benchmarks are built on demand: the target qv_benchmarks), then
# the ThreadSanitizer, AddressSanitizer and fuzz folders below it (build/tsan, build/asan,
# build/fuzz), one after another with the same $QV_JOBS jobs (default: one per core), so that no
# more compilers run than that. The tests of those folders only run what was built here.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$repo/build}"
export QV_JOBS="${QV_JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$QV_JOBS"
QV_STEP=build bash "$repo/tools/tsan.sh" "$build/tsan"
QV_STEP=build bash "$repo/tools/asan.sh" "$build/asan"
QV_STEP=build bash "$repo/tools/fuzz.sh" "$build/fuzz"
