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
# The upgrade launcher's pipe lives in a private folder of this run, not in the user's shared
# one, where a program of another run may be listening.
export XDG_RUNTIME_DIR="$run/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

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
start_service qv_account_service
account_port="$port"
python3 - "$run/settings.json" "$gateway_port" "$push_port" "$account_port" <<'PY'
import json, sys
path, gateway, push, account = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
with open(path, encoding="utf-8") as f:
    settings = json.load(f)
settings["gateway"]["port"] = gateway
settings["push"]["port"] = push
settings["account"]["port"] = account
with open(path, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
PY

mkdir -p "$output"
cd "$run"
if [ ${#modes[@]} -eq 0 ]; then
  "$program" "$output"
else
  for mode in "${modes[@]}"; do "$program" "$output" "$mode"; done
fi

# The demo account's password and code, and the tokens the service handed out, never reach a
# log file; set.xml keeps the password sealed only.
secrets=(-e qvdemo2018 -e 135790)
if grep -rqs "${secrets[@]}" "$run/log" "$run/services.log" "$run"/*.out "$run/set.xml"; then
  echo "a password or code was written to a log file or to set.xml in clear" >&2
  exit 1
fi
if [ -s "$run/issued_tokens" ] && grep -rqsF -f "$run/issued_tokens" "$run/log" "$run/services.log" "$run"/*.out; then
  echo "a login token was written to a log file" >&2
  exit 1
fi
if grep -qs 'psw="[^"]' "$run/set.xml" && grep -qs 'psw="[^v"]' "$run/set.xml"; then
  echo "set.xml holds a password that is not sealed" >&2
  exit 1
fi
