#!/usr/bin/env bash
# Sets up the machine, builds, lays out the run-time folder, starts the local services and
# opens the program's main window. The run-time folder is build/run (or $QV_RUN_DIR).
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$repo/build}"
bash "$repo/tools/setup.sh"
bash "$repo/tools/build.sh"
run="${QV_RUN_DIR:-$build/run}"
bash "$repo/tools/lay_out_run_folder.sh" "$build" "$run"

bash "$repo/tools/services.sh" start "$build" "$run"
trap 'bash "$repo/tools/services.sh" stop "$build" "$run"' EXIT

cd "$run"
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: opening the program on a virtual screen (Xvfb)." >&2
  exec_cmd=(xvfb-run -a -s "-screen 0 1600x1000x24" "$run/QvStock")
else
  exec_cmd=("$run/QvStock")
fi
"${exec_cmd[@]}"
