#!/usr/bin/env bash
# Lays out a run folder of its own, starts the local account service, gateway and push server on
# free ports, runs a screenshot program in it once per run mode given (the start-up pictures: the
# code login typed in, then the next start logging in by itself), or once when none is given, and
# checks that no log file of the run holds a login token, code or password, and that set.xml
# holds no password in clear. Arguments after "--" go to the gateway (a replayed day:
# --replay YYYYMMDD --speed X).
# usage: startup_screenshots.sh BUILD_DIR SCREENSHOT_PROGRAM OUTPUT_DIR [RUN_MODE...] [-- GATEWAY_ARGUMENT...]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
build="$1"
program="$2"
output="$3"
shift 3
modes=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do modes+=("$1"); shift; done
[ $# -gt 0 ] && shift
source "$repo/tests/support/run_folder.sh"
lay_out_run_folder "$repo" "$build" startup
use_own_display
start_login_stand_ins "$build" "$@"

mkdir -p "$output"
cd "$run"
if [ ${#modes[@]} -eq 0 ]; then
  "$program" "$output"
else
  for mode in "${modes[@]}"; do "$program" "$output" "$mode"; done
fi
check_no_secrets
