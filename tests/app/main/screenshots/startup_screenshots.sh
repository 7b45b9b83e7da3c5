#!/usr/bin/env bash
# Lays out a run folder of its own, starts the local gateway and push server on free ports, runs
# the start-up screenshots in it, and checks that no log file of the run holds a login token.
# Further arguments go to the gateway (a replayed day: --replay YYYYMMDD --speed X).
# usage: startup_screenshots.sh BUILD_DIR SCREENSHOT_PROGRAM OUTPUT_DIR [GATEWAY_ARGUMENT...]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
build="$1"
program="$2"
output="$3"
shift 3
gateway_args=("$@")
run="$(mktemp -d "${TMPDIR:-/tmp}/qv_startup.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$run"
}
trap cleanup EXIT

bash "$repo/tools/lay_out_run_folder.sh" "$build" "$run"
# The program's private channels (the upgrade pipe) in the run folder, apart from any other copy of
# the program running on this machine.
export XDG_RUNTIME_DIR="$run"

# Starts a stand-in on a free port and sets port to the port it prints on its first line
# ("... listening on HOST:PORT"); further arguments go to the stand-in.
port=""
start_service() {
  local name="$1"
  shift
  local out="$run/$name.out"
  "$build/services/$name" --settings "$run/settings.json" --port 0 "$@" > "$out" 2>> "$run/services.log" &
  pids+=($!)
  for _ in $(seq 200); do
    port="$(sed -n 's/.*listening on .*:\([0-9][0-9]*\).*/\1/p' "$out" | head -n 1)"
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "$name did not start" >&2
  return 1
}

start_service qv_gateway_service "${gateway_args[@]}"
gateway_port="$port"
start_service qv_push_service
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
