#!/usr/bin/env bash
# Runs the live K-line tests and screenshots against local gateway stand-ins on free ports, each
# in a run folder of its own:
#  - a gateway replaying 2000-03-01, early in its calendar, so that every period can be paged
#    back to its oldest bar;
#  - a gateway replaying 2024-03-15, after ex-dates of several stocks, for the forward-adjusted
#    pages, the screenshots of daily and 5-minute bars and those of the indicator panes.
# usage: run_live.sh BUILD_DIR LIVE_TEST_PROGRAM SCREENSHOT_PROGRAM OUTPUT_DIR INDICATOR_SCREENSHOT_PROGRAM
#        PARTS_SCREENSHOT_PROGRAM
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
tests="$2"
screenshots="$3"
output="$4"
indicator_screenshots="$5"
parts_screenshots="$6"
source "$repo/tests/support/run_folder.sh"
use_own_display

# Lays out a run folder with a gateway replaying the day; sets run to the folder.
start_gateway() {
  lay_out_run_folder "$repo" "$build" kline_live
  start_service "$build" qv_gateway_service --replay "$1" --speed 1
  write_ports "gateway=$port"
}

mkdir -p "$output"
output="$(cd "$output" && pwd)"

start_gateway 20000301
(cd "$run" && KLINE_LIVE_REPLAY_DATE=20000301 "$tests" --gtest_filter='LivePaging.*' --gtest_brief=1)

start_gateway 20240315
(cd "$run" && KLINE_LIVE_REPLAY_DATE=20240315 "$tests" --gtest_filter='LiveAdjustment.*' --gtest_brief=1)
(cd "$run" && "$screenshots" "$output")
(cd "$run" && "$indicator_screenshots" "$output")
(cd "$run" && "$parts_screenshots" "$output")
