#!/usr/bin/env bash
# Lays out a run folder of its own, starts the local gateway and push server on free ports, runs
# the start-up screenshots in it, and checks that no log file of the run holds a login token.
# usage: startup_screenshots.sh BUILD_DIR SCREENSHOT_PROGRAM OUTPUT_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
build="$1"
program="$2"
output="$3"
source "$repo/tests/support/run_folder.sh"
lay_out_run_folder "$repo" "$build" startup

start_service "$build" qv_gateway_service
gateway_port="$port"
start_service "$build" qv_push_service
push_port="$port"
python3 - "$run/settings.json" "$gateway_port" "$push_port" <<'PY'
import json, sys
path, gateway, push = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(path, encoding="utf-8") as f:
    settings = json.load(f)
settings["gateway"]["port"] = gateway
settings["push"]["port"] = push
with open(path, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
PY

mkdir -p "$output"
cd "$run"
"$program" "$output"

# The guest's tokens (those of the stand-in login reply) never reach a log file.
if grep -rqs -e guest-local-token -e guest-local-s-token "$run/log" "$run/services.log"; then
  echo "a login token was written to a log file" >&2
  exit 1
fi
