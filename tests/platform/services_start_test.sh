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

# A FIFO in the place of test.json beside the settings (the account stand-in's menu): every
# stand-in still listens when the start returns, the account stand-in says why it did not read
# the file, and SIGTERM ends each within 2 s (one waiting on the FIFO ignored it).
for _ in $(seq 300); do pgrep -f "qv_.*_service --settings $run/settings.json" >/dev/null || break; sleep 0.1; done
rm -f "$run/test.json"
mkfifo "$run/test.json"
if QV_SERVICES_WAIT=20 bash "$repo/tools/services.sh" start "$build" "$run"; then
  for service in gateway marketing account; do
    listens "$(setting "$service" port)" || { echo "the $service stand-in did not listen with a FIFO at test.json" >&2; status=1; }
  done
  grep -q "^qv_account_service: test.json is not read.*FIFO" "$run/services.log" ||
    { echo "the account stand-in did not say why test.json was not read" >&2; status=1; }
else
  echo "the stand-ins did not start with a FIFO at test.json" >&2
  status=1
fi
fifo_run=()
[ -f "$run/.services.pids" ] && mapfile -t fifo_run < "$run/.services.pids"
alive() { for pid in "${fifo_run[@]}"; do if kill -0 "$pid" 2>/dev/null; then echo "$pid"; fi; done; }
[ "${#fifo_run[@]}" -gt 0 ] && kill -TERM "${fifo_run[@]}" 2>/dev/null
for _ in $(seq 20); do [ -z "$(alive)" ] && break; sleep 0.1; done
left="$(alive)"
if [ -n "$left" ]; then
  echo "stand-ins were still running 2 s after SIGTERM with a FIFO at test.json: $(ps -o comm= -p ${left//$'\n'/,})" >&2
  status=1
  kill -KILL $left 2>/dev/null || true
fi
rm -f "$run/.services.pids" "$run/test.json"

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
