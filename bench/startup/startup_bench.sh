#!/usr/bin/env bash
# Runs the start-up benchmark: lays out a run folder of its own, gives the local stand-ins free
# ports and starts them, and runs build/bench/startup_bench on the display in DISPLAY (or a
# virtual one when there is none). Extra arguments go to the benchmark.
# usage: bench/startup/startup_bench.sh [BUILD_DIR] [benchmark options]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$repo/build"
if [ $# -gt 0 ] && [[ "$1" != --* ]]; then
  build="$1"
  shift
fi
build="$(cd "$build" && pwd)"
run="$(mktemp -d "${TMPDIR:-/tmp}/qv_startup_bench.XXXXXX")"
cleanup() {
  bash "$repo/tools/services.sh" stop "$build" "$run"
  rm -rf "$run"
}
trap cleanup EXIT

bash "$repo/tools/lay_out_run_folder.sh" "$build" "$run"
python3 "$repo/tools/run_settings.py" "$run/settings.json" --services "$build/services" --free-ports > /dev/null
bash "$repo/tools/services.sh" start "$build" "$run"

bench=("$build/bench/startup_bench" --program="$run/QvStock" --bare="$build/bench/qv_bare_window" --run="$run" "$@")
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: the X server would start over when the program quits, and the bare window after it
  # would find no display.
  xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "${bench[@]}"
else
  "${bench[@]}"
fi
