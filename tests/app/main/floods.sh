#!/usr/bin/env bash
# The whole program against servers that flood it: the push server with 60 KB notices, with small
# unread counts, with empty, one-byte and 2 MB frames; the gateway (in front of the real stand-in)
# with empty, one-byte, 2 MB and its own well-formed replies again and again; the marketing
# interface with a reply that never ends. Each flood runs at
# full speed on loopback for SECONDS (default 5) once the guest's main window is open; meanwhile
# the program's memory (RSS) is sampled, the gateway's flood notes the longest time the program
# sent nothing (its pings come every 2 s, its requests between), and at the end SIGTERM is sent
# while the flood still runs. A start fails when its memory passes 400 MB or grows more than 160 MB
# over what it held when the flood began, it is still running 10 s after SIGTERM, it went more than
# 4 s without sending to the gateway, or the data module's log grew more than 1 MB during the flood
# or lost what it wrote before it. Each prints its figures (with FLOOD_FIGURES=FILE they are also
# appended to FILE) and leaves the run's logs in BUILD_DIR/floods/FLOOD/.
# usage: floods.sh BUILD_DIR [SECONDS [FLOOD...]]   FLOOD: push_notices push_unread push_empty
#        push_tiny push_huge gateway_empty gateway_tiny gateway_huge gateway_replayed
#        marketing_endless
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
seconds="${2:-5}"
shift $(( $# >= 2 ? 2 : 1 ))
source "$repo/tests/support/run_folder.sh"

floods=("$@")
[ ${#floods[@]} -eq 0 ] && floods=(push_notices push_unread push_empty push_tiny push_huge
                                   gateway_empty gateway_tiny gateway_huge gateway_replayed
                                   marketing_endless)
readonly memory_limit_kb=$((400 * 1024)) growth_limit_kb=$((160 * 1024)) end_limit_ms=10000 gap_limit_ms=4000
readonly wait_rounds=1200

rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$1/status" 2>/dev/null || true; }

# Waits until FILE holds the text, the program still running; 1 when it ended or the wait ran out.
await_text() {
  local file="$1" text="$2"
  for _ in $(seq "$wait_rounds"); do
    grep -qsF -- "$text" "$file" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

failures=()

# One flood: NAME ROLE KIND.
run_flood() {
  local name="$1" role="$2" kind="$3"
  lay_out_run_folder "$repo" "$build" "flood_$name"
  use_own_display --no-gl
  export HOME="$run/home"
  start_login_stand_ins "$build"
  local upstream
  upstream="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["gateway"]["port"])' "$run/settings.json")"
  local out="$run/flood.out"
  : > "$out"
  local server_role="$role"
  [ "$role" = marketing ] && server_role=http
  python3 "$repo/tests/app/main/flood_servers.py" "$server_role" "$kind" "$seconds" "$upstream" > "$out" 2>> "$run/services.log" &
  service_pids+=($!)
  local flood_port=""
  for _ in $(seq 600); do
    flood_port="$(sed -n 's/^listening on .*:\([0-9][0-9]*\)$/\1/p' "$out")"
    [ -n "$flood_port" ] && break
    sleep 0.1
  done
  [ -n "$flood_port" ] || { failures+=("$name: the flooding server did not start"); return; }
  write_ports "$role=$flood_port"

  (cd "$run" && QV_GUEST_LOGIN=1 exec ./QvStock) &
  pid=$!
  if ! await_text "$run/log/QvStock.log" "main window opens"; then
    failures+=("$name: the main window did not open; see $build/flood_$name.log")
    cp "$run/log/QvStock.log" "$build/flood_$name.log" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return
  fi
  # A line the data module wrote before the flood that must still be in its log after it, and the
  # log's size then: a flood's one complaint is counted, not written again and again.
  local before log_before
  before="$(grep -m1 -F "Opened" "$run/log/Qvdata.log" 2>/dev/null || true)"
  log_before="$(cat "$run"/log/Qvdata*.log 2>/dev/null | wc -c)"

  # The flood starts when the program connects and reports SECONDS later; the program is sampled
  # for as long from now, then the report is awaited.
  # Memory is bounded when the peak stays within growth_limit of what the program held when the
  # flood began (the network input queue alone may take 64 MB at any moment of it), and within
  # memory_limit.
  local start now elapsed_ms peak=0 rss samples=0 curve="" at_start
  at_start="$(rss_kb "$pid")"
  at_start="${at_start:-0}"
  start="$(date +%s%N)"
  while :; do
    now="$(date +%s%N)"
    elapsed_ms=$(( (now - start) / 1000000 ))
    [ "$elapsed_ms" -ge $(( seconds * 1000 )) ] && break
    kill -0 "$pid" 2>/dev/null || break
    rss="$(rss_kb "$pid")"
    if [ -n "$rss" ]; then
      [ "$rss" -gt "$peak" ] && peak="$rss"
      [ $(( samples % 5 )) -eq 0 ] && curve+=" $(( rss / 1024 ))"
    fi
    samples=$((samples + 1))
    sleep 0.2
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    failures+=("$name: the program ended during the flood")
    wait "$pid" 2>/dev/null || true
    return
  fi

  for _ in $(seq 100); do grep -qs '^flood:' "$out" && break; sleep 0.1; done
  local log_grown=$(( $(cat "$run"/log/Qvdata*.log 2>/dev/null | wc -c) - log_before ))

  # SIGTERM while the flood still runs (it goes on 30 s past its report).
  local term_start ended=0
  term_start="$(date +%s%N)"
  kill -TERM "$pid"
  for _ in $(seq 2000); do
    if ! kill -0 "$pid" 2>/dev/null; then ended=1; break; fi
    rss="$(rss_kb "$pid")"
    [ -n "$rss" ] && [ "$rss" -gt "$peak" ] && peak="$rss"
    sleep 0.01
    [ $(( ($(date +%s%N) - term_start) / 1000000 )) -ge "$end_limit_ms" ] && break
  done
  local end_ms=$(( ($(date +%s%N) - term_start) / 1000000 ))
  if [ "$ended" -eq 0 ]; then
    failures+=("$name: still running $end_ms ms after SIGTERM")
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true

  # The run's logs are kept for a look: build/floods/NAME/.
  rm -rf "$build/floods/$name"
  mkdir -p "$build/floods/$name"
  cp "$run"/log/*.log "$out" "$build/floods/$name/" 2>/dev/null || true

  local gap="" flood_line
  flood_line="$(grep -m1 '^flood:' "$out" || true)"
  gap="$(sed -n 's/.*longest gap between client frames \([0-9]*\) ms.*/\1/p' <<<"$flood_line")"
  local repeated
  repeated="$(cat "$run"/log/Qvdata*.log 2>/dev/null | grep -c "last line repeated" || true)"
  local figures="$name: peak RSS $(( peak / 1024 )) MB over ${seconds} s (at its start $(( at_start / 1024 )) MB; about every second:$curve), ended $end_ms ms after SIGTERM"
  [ "$role" = gateway ] && figures+=", longest time without sending ${gap:-?} ms"
  figures+=", data module log grew $(( log_grown / 1024 )) KB (${repeated:-0} repeat counts); ${flood_line:-the flood did not report}"
  echo "$figures"
  [ -n "${FLOOD_FIGURES:-}" ] && echo "$figures" >> "$FLOOD_FIGURES"

  [ "$peak" -gt "$memory_limit_kb" ] && failures+=("$name: peak memory $(( peak / 1024 )) MB, over 400 MB")
  [ $(( peak - at_start )) -gt "$growth_limit_kb" ] &&
    failures+=("$name: memory grew from $(( at_start / 1024 )) MB to $(( peak / 1024 )) MB, more than 160 MB")
  if [ "$role" = gateway ] && { [ -z "$gap" ] || [ "$gap" -gt "$gap_limit_ms" ]; }; then
    failures+=("$name: the program sent nothing to the gateway for ${gap:-?} ms during the flood")
  fi
  [ "$log_grown" -gt $((1024 * 1024)) ] &&
    failures+=("$name: the data module's log grew $(( log_grown / 1024 )) KB during the flood")
  if [ -n "$before" ] && ! grep -qsF -- "$before" "$run"/log/Qvdata*.log; then
    failures+=("$name: the data module's log lost what it wrote before the flood")
  fi
}

for flood in "${floods[@]}"; do
  case "$flood" in
    push_notices) run_flood "$flood" push notices ;;
    push_unread) run_flood "$flood" push unread ;;
    push_empty) run_flood "$flood" push empty ;;
    push_tiny) run_flood "$flood" push tiny ;;
    push_huge) run_flood "$flood" push huge ;;
    gateway_empty) run_flood "$flood" gateway empty ;;
    gateway_tiny) run_flood "$flood" gateway tiny ;;
    gateway_huge) run_flood "$flood" gateway huge ;;
    gateway_replayed) run_flood "$flood" gateway replayed ;;
    marketing_endless) run_flood "$flood" marketing huge ;;
    *) failures+=("$flood: no such flood") ;;
  esac
done

if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAILED %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "every flood: memory bounded, the program kept sending, ended on SIGTERM, its log kept"
