#!/usr/bin/env bash
# The program asked to end by a signal (a desktop logout sends SIGTERM, a terminal Ctrl+C
# SIGINT) ends as if closed: it runs its shutdown, which saves the skin in force and logs its
# last line, and exits with 0. Each signal in a run folder of its own, once the login page is up.
# SIGTERM while the gateway's opening handshake waits, and with the run folder on a full disk,
# SIGTERM during the guest's session still ends it within 2 s of its own time (processor_waits.py).
# usage: signal_shutdown.sh BUILD_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
source "$repo/tests/support/run_folder.sh"

# Sends SIGTERM to the program ($pid, a child of the calling shell) and waits until it has ended;
# 1 (the program killed) when that took over 2 s of its own time: the wall time less what its
# ending threads waited for a processor, which a loaded machine adds (processor_waits.py). LABEL
# begins the lines it prints.
export processor_waits="$repo/tests/app/main/processor_waits.py"
term_within_2s() {
  local label="$1" ending ended wall own
  ending="$(python3 "$processor_waits" end "$pid" 20000 || true)"
  ended="$(sed -n 's/.*ended=\([0-9]*\).*/\1/p' <<<"$ending")"
  wall="$(sed -n 's/.*wall_ms=\([0-9]*\).*/\1/p' <<<"$ending")"
  own="$(sed -n 's/.*own_ms=\([0-9]*\).*/\1/p' <<<"$ending")"
  if [ "${ended:-0}" -ne 1 ]; then
    kill -KILL "$pid" 2>/dev/null || true
    echo "$label: still running ${wall:-?} ms after it" >&2
    return 1
  fi
  wait "$pid" 2>/dev/null || true
  if [ -z "$own" ] || [ "$own" -gt 2000 ]; then
    echo "$label: ended $wall ms after it, its own ${own:-?} ms, over 2000 ms" >&2
    return 1
  fi
  echo "$label: ended $wall ms after it, its own $own ms"
}
# Waits until FILE holds a line matching PATTERN while the program ($pid) runs; 1 (the program
# killed) when it ended or 120 s passed first.
await_program_line() {
  local file="$1" pattern="$2"
  for _ in $(seq 1200); do
    grep -qs -- "$pattern" "$file" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qs -- "$pattern" "$file" && return 0
  kill -KILL "$pid" 2>/dev/null || true
  return 1
}
# The disk-full run's shell below uses both.
export -f term_within_2s await_program_line

for signal in TERM INT; do
  lay_out_run_folder "$repo" "$build" "signal_$signal"
  use_own_display
  rm -f "$run/UserCustom/systemStyle.json"
  if ! start_until_login_page; then
    echo "SIG$signal: the login page did not come up" >&2
    exit 1
  fi
  kill "-$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "SIG$signal: the program ended with status $status instead of shutting down" >&2
    exit 1
  fi
  if [ ! -s "$run/UserCustom/systemStyle.json" ]; then
    echo "SIG$signal: the skin in force was not saved" >&2
    exit 1
  fi
  if ! grep -q "shut down" "$run/log/QvStock.log"; then
    echo "SIG$signal: the shutdown did not reach the log" >&2
    exit 1
  fi
  echo "SIG$signal: orderly shutdown"
done

# SIGTERM while the gateway's opening handshake waits: a gateway that takes the program's
# connection and never answers its upgrade. The program ends within 2 s all the same, instead of
# waiting for the handshake to time out.
lay_out_run_folder "$repo" "$build" "signal_silent_gateway"
use_own_display --no-gl
export HOME="$run/home"
start_login_stand_ins "$build"
silent_out="$run/silent_gateway.out"
python3 -u - > "$silent_out" 2>> "$run/services.log" <<'PY' &
import socket, time
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
listener.settimeout(1)
print("listening on 127.0.0.1:%d" % listener.getsockname()[1])
held = []
deadline = time.monotonic() + 300
while time.monotonic() < deadline:
    try:
        client, _ = listener.accept()
    except socket.timeout:
        continue
    held.append(client)
    print("accepted")
PY
service_pids+=($!)
silent_port=""
for _ in $(seq 600); do
  silent_port="$(sed -n 's/^listening on .*:\([0-9][0-9]*\)$/\1/p' "$silent_out")"
  [ -n "$silent_port" ] && break
  sleep 0.1
done
[ -n "$silent_port" ] || { echo "SIGTERM during the gateway's handshake: the silent gateway did not start" >&2; exit 1; }
write_ports "gateway=$silent_port"
(cd "$run" && QV_GUEST_LOGIN=1 exec ./QvStock) &
pid=$!
if ! await_program_line "$silent_out" "^accepted"; then
  echo "SIGTERM during the gateway's handshake: the program never connected to the gateway" >&2
  exit 1
fi
term_within_2s "SIGTERM during the gateway's handshake" || exit 1

# SIGTERM with the disk full: the guest's session in a run folder on a small file system of its
# own, filled to the last byte once the main window is open. The program still ends within 2 s:
# its saves and its log meet ENOSPC and give up at once. The file system is mounted in a mount
# namespace of the session's own (root, as the test command runs).
if ! unshare --mount --propagation private true 2>/dev/null; then
  echo "SIGTERM with the disk full: skipped, no mount namespace to be had"
  exit 0
fi
lay_out_run_folder "$repo" "$build" "signal_full_disk"
use_own_display --no-gl
export HOME="$run/home"
start_login_stand_ins "$build"
status=0
unshare --mount --propagation private bash -s "$run" <<'FULL' || status=$?
set -euo pipefail
run="$1"
disk="$run/disk"
mkdir "$disk"
mount -t tmpfs -o "size=$(( $(du -sk "$run" | cut -f1) + 16384 ))k" qv_full_disk "$disk"
find "$run" -mindepth 1 -maxdepth 1 ! -name disk -exec cp -a {} "$disk/" \;
(cd "$disk" && QV_GUEST_LOGIN=1 exec ./QvStock) &
pid=$!
if ! await_program_line "$disk/log/QvStock.log" "main window opens"; then
  echo "SIGTERM with the disk full: the main window did not open" >&2
  exit 1
fi
# Every byte taken, and every small write after it refused.
dd if=/dev/zero of="$disk/filler" bs=1M status=none 2>/dev/null || true
for n in $(seq 64); do head -c 512 /dev/zero > "$disk/filler_$n" 2>/dev/null || break; done
if head -c 1 /dev/zero > "$disk/one_more" 2>/dev/null; then
  echo "SIGTERM with the disk full: the disk did not fill up" >&2
  kill -KILL "$pid" 2>/dev/null || true
  exit 1
fi
term_within_2s "SIGTERM with the disk full" || exit 1
FULL
[ "$status" -eq 0 ] || exit 1
