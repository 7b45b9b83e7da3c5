#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test (headless, under Xvfb, in China time).
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$repo/build}"
bash "$repo/tools/setup.sh"
bash "$repo/tools/build.sh"
export TZ=Asia/Shanghai
cd "$build"
# -noreset: without it the X server starts over whenever its last client leaves, and a test
# connecting at that moment loses its connection (SIGPIPE, or no display).
xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" ctest --output-on-failure --parallel "${QV_JOBS:-$(nproc)}" --timeout 600
