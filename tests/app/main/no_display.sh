#!/usr/bin/env bash
# The program started where no screen is to be had (no X server at DISPLAY) says so and ends
# with 1 rather than crashing.
# usage: no_display.sh BUILD_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
source "$repo/tests/support/run_folder.sh"
lay_out_run_folder "$repo" "$build" no_display
# A display number no X server serves (without DISPLAY the X library would try ":0").
number=64999
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number - 1)); done
status=0
(cd "$run" && DISPLAY=":$number" exec ./QvStock) 2> "$run/stderr" || status=$?
if [ "$status" -ne 1 ]; then
  echo "without a screen the program ended with status $status instead of 1" >&2
  cat "$run/stderr" >&2
  exit 1
fi
if ! grep -q "no screen" "$run/stderr"; then
  echo "without a screen the program did not say why it ended" >&2
  cat "$run/stderr" >&2
  exit 1
fi
