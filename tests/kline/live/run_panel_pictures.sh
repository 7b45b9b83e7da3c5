#!/usr/bin/env bash
# Takes the pictures of the K-line chart's panels and dialogs against a local gateway stand-in on
# a free port, replaying 2024-03-15, in a run folder of its own.
# usage: run_panel_pictures.sh BUILD_DIR SCREENSHOT_PROGRAM OUTPUT_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
screenshots="$2"
output="$3"
source "$repo/tests/support/run_folder.sh"
use_own_display

mkdir -p "$output"
output="$(cd "$output" && pwd)"
lay_out_run_folder "$repo" "$build" kline_panels
start_service "$build" qv_gateway_service --replay 20240315 --speed 1
write_ports "gateway=$port"
(cd "$run" && "$screenshots" "$output")
