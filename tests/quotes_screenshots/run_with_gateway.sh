#!/usr/bin/env bash
# Lays out a run folder of its own, starts the local account service, push server and gateway on
# free ports, the gateway replaying a trading day quickly (so that prices move whatever the time),
# and runs the program in it with the rest of the arguments: the quote-list screenshots (their
# output folder) and the keyboard search benchmark.
# usage: run_with_gateway.sh BUILD_DIR PROGRAM [ARGUMENT...]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
program="$(realpath "$2")"
shift 2
source "$repo/tests/support/run_folder.sh"
lay_out_run_folder "$repo" "$build" quotes
use_own_display
start_login_stand_ins "$build" --replay 20240103 --speed 30

cd "$run"
"$program" "$@"
