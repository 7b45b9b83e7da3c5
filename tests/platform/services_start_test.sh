#!/usr/bin/env bash
# The run command's start of the stand-ins: with every port free it returns once each stand-in
# listens; with the gateway's port held by another program it fails, names the stand-in and its
# reason and the way out, and leaves no stand-in running.
# usage: services_start_test.sh BUILD_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
source "$repo/tests/support/run_folder.sh"

lay_out_run_folder "$repo" "$build" services_start
python3 "$repo/tools/run_settings.py" "$run/settings.json" --services "$build/services" --free-ports
setting() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d[sys.argv[2]][sys.argv[3]])' "$run/settings.json" "$@"; }
gateway_port="$(setting gateway port)"
status=0

listens() { python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 2).close()' "$1" 2>/dev/null; }

# Every port free: each stand-in listens when the start returns.
bash "$repo/tools/services.sh" start "$build" "$run"
for service in gateway marketing account; do
  if ! listens "$(setting "$service" port)"; then
    echo "the $service stand-in did not listen when the start returned" >&2
    status=1
  fi
done
bash "$repo/tools/services.sh" stop "$build" "$run"

# The gateway's port held by another program (a listener that holds it until this script ends).
exec {holder}< <(exec python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen()
print("held", flush=True)
time.sleep(600)' "$gateway_port")
service_pids+=($!)
read -r -t 30 -u "$holder" ready
[ "$ready" = held ] || { echo "the port could not be held" >&2; exit 1; }
# Wait until every stand-in of the first start is gone, so that none of them answers below.
for _ in $(seq 300); do pgrep -f "qv_.*_service --settings $run/settings.json" >/dev/null || break; sleep 0.1; done

if bash "$repo/tools/services.sh" start "$build" "$run" 2> "$run/start.err"; then
  echo "the start returned 0 with the gateway's port taken" >&2
  status=1
fi
cat "$run/start.err"
for word in "qv_gateway_service" "Address already in use" "--free-ports"; do
  grep -qF -- "$word" "$run/start.err" || { echo "the start did not say \"$word\"" >&2; status=1; }
done
for _ in $(seq 300); do pgrep -f "qv_.*_service --settings $run/settings.json" >/dev/null || break; sleep 0.1; done
if pgrep -af "qv_.*_service --settings $run/settings.json"; then
  echo "stand-ins were left running after the failed start" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "the stand-ins start, or say which could not and why"
exit "$status"
