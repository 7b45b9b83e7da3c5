#!/usr/bin/env bash
# Two copies of the whole program run by one user side by side: two run folders laid out as the
# run command lays them out, both named "run" (as in two clones), each with its own local
# stand-ins (its own push server among them) and its own X server, but one private folder
# (XDG_RUNTIME_DIR), as one user's copies have.
# Each copy pushes notices of its own while the other does, and must show only its own
# (qv_notices_side_by_side). Then no log file may hold a login token.
# usage: notices_side_by_side.sh BUILD_DIR PROGRAM OUTPUT_DIR
set -euo pipefail
build="$1"
program="$2"
output="$3"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
source "$repo/tests/support/run_folder.sh"

declare -A folder web display
for side in A B; do
  lay_out_run_folder "$repo" "$build" "notices_$side" run
  folder[$side]="$run"
  start_login_stand_ins "$build"
  start_web_stand_in "$build"
  web[$side]="$web_port"
  use_own_display
  display[$side]="$DISPLAY"
done
# One user's private folder for both copies.
shared_runtime="${folder[A]}/runtime"
meeting="${folder[A]}/meeting"
mkdir -p "$output" "$meeting"

pids=()
for side in A B; do
  other=B
  [ "$side" = B ] && other=A
  (cd "${folder[$side]}" &&
    DISPLAY="${display[$side]}" XDG_RUNTIME_DIR="$shared_runtime" \
    XDG_CACHE_HOME="${folder[$side]}/cache" XDG_DATA_HOME="${folder[$side]}/data" \
    exec "$program" "$output" "http://127.0.0.1:${web[$side]}" "$side" "$other" "$meeting") &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done

for side in A B; do
  run="${folder[$side]}"
  check_no_secrets || status=1
done
exit "$status"
