#!/usr/bin/env bash
# Lays out a run folder of its own, starts the local gateway on a free port replaying a trading
# day quickly (so that prices move whatever the time), and runs the program in it with the rest of
# the arguments: the quote-list screenshots (their output folder) and the keyboard search benchmark.
# usage: run_with_gateway.sh BUILD_DIR PROGRAM [ARGUMENT...]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
program="$(realpath "$2")"
shift 2
run="$(mktemp -d "${TMPDIR:-/tmp}/qv_quotes.XXXXXX")"
gateway=""
cleanup() {
  if [ -n "$gateway" ]; then kill "$gateway" 2>/dev/null || true; wait "$gateway" 2>/dev/null || true; fi
  rm -rf "$run"
}
trap cleanup EXIT

bash "$repo/tools/lay_out_run_folder.sh" "$build" "$run"
"$build/services/qv_gateway_service" --settings "$run/settings.json" --port 0 --replay 20240103 --speed 30 \
  > "$run/gateway.out" 2> "$run/gateway.log" &
gateway=$!
port=""
for _ in $(seq 200); do
  port="$(sed -n 's/.*listening on .*:\([0-9][0-9]*\).*/\1/p' "$run/gateway.out" | head -n 1)"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the gateway did not start" >&2; exit 1; }
python3 - "$run/settings.json" "$port" <<'PY'
import json, sys
path, port = sys.argv[1], int(sys.argv[2])
with open(path, encoding="utf-8") as f:
    settings = json.load(f)
settings["gateway"]["port"] = port
with open(path, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
PY

cd "$run"
"$program" "$@"
