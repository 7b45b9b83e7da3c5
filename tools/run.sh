#!/usr/bin/env bash
# Sets up the machine, builds what the program needs (the target qv_run_deps: the program, the
# data module, the stand-ins, the generated files; no tests or benchmarks), lays out the
# run-time folder, starts the local stand-ins and, once each listens, opens the program (a stand-in
# that cannot start is named with its reason, and nothing opens). Quitting the program stops the
# stand-ins.
#
# usage: tools/run.sh [--free-ports]
#   --free-ports  the stand-ins take ports free now, written into the run folder's settings
#                 (a second copy: QV_RUN_DIR=/some/other/folder bash tools/run.sh --free-ports)
# The run-time folder is build/run (or $QV_RUN_DIR); the build folder build/ (or $QV_BUILD_DIR).
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$repo/build}"
free_ports=()
for arg in "$@"; do
  case "$arg" in
    --free-ports) free_ports=(--free-ports) ;;
    *) echo "usage: tools/run.sh [--free-ports]" >&2; exit 2 ;;
  esac
done

bash "$repo/tools/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target qv_run_deps --parallel "${QV_JOBS:-$(nproc)}"

run="${QV_RUN_DIR:-$build/run}"
mkdir -p "$run"
run="$(cd "$run" && pwd)"
bash "$repo/tools/lay_out_run_folder.sh" "$build" "$run"
python3 "$repo/tools/run_settings.py" "$run/settings.json" --services "$build/services" "${free_ports[@]}"

cleanup() {
  if [ -n "${program:-}" ]; then kill "$program" 2>/dev/null || true; fi
  bash "$repo/tools/services.sh" stop "$build" "$run"
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
bash "$repo/tools/services.sh" start "$build" "$run"

if [ -z "${DISPLAY:-}" ]; then
  # No screen: the program runs in a virtual display of its own, on a display number that the
  # X server itself finds free (another server may start between a look and a start).
  display_file="$run/.display"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  if [ ! -s "$display_file" ]; then
    echo "run.sh: the virtual display did not start" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n 1 "$display_file")"
fi

cd "$run"
"$run/QvStock" &
program=$!
if [ -n "${xvfb_pid:-}" ]; then
  cat >&2 <<NOTE
run.sh: there is no display, so the program runs in the virtual display $DISPLAY (Xvfb, 1600x1000).
  Take a screenshot of it from another shell:  DISPLAY=$DISPLAY import -window root screenshot.png
  Quit it from another shell:                   kill $program   (the stand-ins stop with it)
NOTE
fi
wait "$program" || true
program=
