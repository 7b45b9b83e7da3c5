#!/usr/bin/env bash
# Runs the live K-line tests and screenshots against local gateway stand-ins on free ports, each
# in a run folder of its own:
#  - a gateway replaying 2000-03-01, early in its calendar, so that every period can be paged
#    back to its oldest bar;
#  - a gateway replaying 2024-03-15, after ex-dates of several stocks, for the forward-adjusted
#    pages and the screenshots of daily and 5-minute bars.
# usage: run_live.sh BUILD_DIR LIVE_TEST_PROGRAM SCREENSHOT_PROGRAM OUTPUT_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
tests="$2"
screenshots="$3"
output="$4"
runs=()
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for run in "${runs[@]}"; do rm -rf "$run"; done
}
trap cleanup EXIT

# Lays out a run folder with a gateway replaying the day; sets run to the folder.
run=""
start_gateway() {
  local date="$1"
  run="$(mktemp -d "${TMPDIR:-/tmp}/qv_kline_live.XXXXXX")"
  runs+=("$run")
  bash "$repo/tools/lay_out_run_folder.sh" "$build" "$run"
  "$build/services/qv_gateway_service" --settings "$run/settings.json" --port 0 --replay "$date" --speed 1 \
    > "$run/gateway.out" 2>> "$run/services.log" &
  pids+=($!)
  local port=""
  for _ in $(seq 200); do
    port="$(sed -n 's/.*listening on .*:\([0-9][0-9]*\).*/\1/p' "$run/gateway.out" | head -n 1)"
    [ -n "$port" ] && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "the gateway did not start" >&2
    return 1
  fi
  python3 - "$run/settings.json" "$port" <<'PY'
import json, sys
path, port = sys.argv[1], int(sys.argv[2])
with open(path, encoding="utf-8") as f:
    settings = json.load(f)
settings["gateway"]["port"] = port
with open(path, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
PY
}

mkdir -p "$output"
output="$(cd "$output" && pwd)"

start_gateway 20000301
(cd "$run" && KLINE_LIVE_REPLAY_DATE=20000301 "$tests" --gtest_filter='LivePaging.*' --gtest_brief=1)

start_gateway 20240315
(cd "$run" && KLINE_LIVE_REPLAY_DATE=20240315 "$tests" --gtest_filter='LiveAdjustment.*' --gtest_brief=1)
(cd "$run" && "$screenshots" "$output")
