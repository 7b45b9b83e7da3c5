#!/usr/bin/env bash
# The program asked to end by a signal (a desktop logout sends SIGTERM, a terminal Ctrl+C
# SIGINT) ends as if closed: it runs its shutdown, which saves the skin in force and logs its
# last line, and exits with 0. Each signal in a run folder of its own, once the login page is up.
# usage: signal_shutdown.sh BUILD_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
source "$repo/tests/support/run_folder.sh"

for signal in TERM INT; do
  lay_out_run_folder "$repo" "$build" "signal_$signal"
  use_own_display
  rm -f "$run/UserCustom/systemStyle.json"
  if ! start_until_login_page; then
    echo "SIG$signal: the login page did not come up" >&2
    exit 1
  fi
  kill "-$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "SIG$signal: the program ended with status $status instead of shutting down" >&2
    exit 1
  fi
  if [ ! -s "$run/UserCustom/systemStyle.json" ]; then
    echo "SIG$signal: the skin in force was not saved" >&2
    exit 1
  fi
  if ! grep -q "shut down" "$run/log/QvStock.log"; then
    echo "SIG$signal: the shutdown did not reach the log" >&2
    exit 1
  fi
  echo "SIG$signal: orderly shutdown"
done
