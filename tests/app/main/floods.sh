#!/usr/bin/env bash
# The whole program against servers that flood it (flood_servers.py beside this script): the push
# server with 60 KB notices, with small unread counts, with empty, one-byte and 2 MB frames; the
# gateway (in front of the real stand-in) with empty, one-byte, 2 MB, 8 MB and 31,000,000-byte
# (just under the largest the program accepts) frames, its own well-formed replies again and again,
# and well-formed replies to a live subscription of nothing but empty records, three bytes each, of
# 1 MB, 8 MB and 31,000,000 bytes in turn (8 MB frames alone only when named); the marketing
# interface and the account service with a reply that
# never ends (64 KB a write, or one byte a write), a head that never ends, or no answer at all
# (the marketing interface also with a landing page whose picture is never answered);
# web pages shown through the browser host (pushed notices): a page whose script floods the host
# with texts posing as the host's own, a 10 MB page every 2 s.
# Each flood runs at full speed on loopback for SECONDS (default 5) once the guest's main window
# is open (the account floods: once the guest's login request is with the flood, the account's
# time-out raised so that it still waits there when SIGTERM comes; the marketing floods run for
# at most 3 s, inside the 5 s the program gives its landing-page request). Meanwhile the program's
# memory (RSS) is sampled and the gateway notes when each of the program's pings arrives. Then
# SIGTERM is sent: with "during" while the flood still runs, with "after" once it has stopped.
#
# A start fails when
#   - its memory passes 400 MB or grows more than 160 MB over what it held when the flood began
#     (the bound: the network input queue alone may hold 64 MB at any moment of it); the program's
#     own process, not the browser host's;
#   - a ping reached the gateway more than 1 s later than its 2 s turn (the program's requests go
#     out on the same thread and socket, so a request held by the flood shows there), less the
#     time the gateway connection's thread (named "gateway-io") waited for a processor between the
#     ping's turn and its coming;
#   - its end after SIGTERM takes more than 2 s of its own time: the wall time from the signal to
#     the process's end less the time its message thread and its signal watcher were ready to
#     run but waited for a processor (processor_waits.py), which a loaded machine adds;
#   - the data module's log or the program's log grew more than 1 MB during the flood (a repeated
#     line is counted, not written again), or the data module's log lost what it wrote before.
# Each prints its figures (with FLOOD_FIGURES=FILE they are also appended to FILE) and leaves the
# run's logs in BUILD_DIR/floods/FLOOD[_after]/.
# usage: floods.sh BUILD_DIR [SECONDS [during|after [FLOOD...]]]
#        FLOOD: push_notices push_unread push_empty push_tiny push_huge gateway_empty gateway_tiny
#        gateway_huge gateway_large gateway_giant gateway_replayed gateway_records marketing_endless marketing_trickle
#        marketing_picture_stall
#        account_endless
#        account_trickle account_head account_silent web_posing web_huge_page
#        Without FLOOD names, every flood.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
seconds="${2:-5}"
when="${3:-during}"
shift $(( $# >= 3 ? 3 : $# ))
source "$repo/tests/support/run_folder.sh"

case "$when" in
  during) overrun=30 ;;
  after) overrun=0 ;;
  *) echo "usage: floods.sh BUILD_DIR [SECONDS [during|after [FLOOD...]]]" >&2; exit 2 ;;
esac

floods=("$@")
[ ${#floods[@]} -eq 0 ] && floods=(push_notices push_unread push_empty push_tiny push_huge
                                   gateway_empty gateway_tiny gateway_huge gateway_giant gateway_replayed gateway_records
                                   marketing_endless marketing_trickle marketing_picture_stall
                                   account_endless
                                   account_trickle account_head account_silent web_posing
                                   web_huge_page)
readonly memory_limit_kb=$((400 * 1024)) growth_limit_kb=$((160 * 1024))
readonly end_limit_ms=2000 delay_limit_ms=1000 log_limit=$((1024 * 1024))
# How long a program that missed the end is watched, for its figure.
readonly end_watch_ms=15000
readonly wait_rounds=1200

waits="$repo/tests/app/main/processor_waits.py"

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

# Starts flood_servers.py ROLE KIND FLOOD_SECONDS [UPSTREAM] with its output to OUT; sets
# flood_port. 1 when it did not start.
start_flood_server() {
  local out="$1" role="$2" kind="$3" flood_seconds="$4"
  shift 4
  : > "$out"
  python3 "$repo/tests/app/main/flood_servers.py" "$role" "$kind" "$flood_seconds" "$overrun" "$@" \
    > "$out" 2>> "$run/services.log" &
  service_pids+=($!)
  flood_port=""
  for _ in $(seq 600); do
    flood_port="$(sed -n 's/^listening on .*:\([0-9][0-9]*\)$/\1/p' "$out")"
    [ -n "$flood_port" ] && return 0
    sleep 0.1
  done
  return 1
}

log_bytes() { cat "$run"/log/"$1"*.log 2>/dev/null | wc -c; }

failures=()

# One flood: NAME ROLE KIND.
run_flood() {
  local name="$1" role="$2" kind="$3"
  local label="$name"
  [ "$when" = after ] && label+="_after"
  lay_out_run_folder "$repo" "$build" "flood_$label"
  use_own_display --no-gl
  export HOME="$run/home"
  start_login_stand_ins "$build"
  local upstream
  upstream="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["gateway"]["port"])' "$run/settings.json")"
  local flood_seconds="$seconds"
  [ "$role" = marketing ] && [ "$seconds" -gt 3 ] && flood_seconds=3
  local out="$run/flood.out" pings="$run/flood.out"
  local server_role="$role"
  [ "$role" = marketing ] || [ "$role" = account ] && server_role=http
  if [ "$role" = gateway ]; then
    start_flood_server "$out" gateway "$kind" "$flood_seconds" "$upstream" ||
      { failures+=("$label: the flooding server did not start"); return; }
    write_ports "gateway=$flood_port"
  else
    start_flood_server "$out" "$server_role" "$kind" "$flood_seconds" ||
      { failures+=("$label: the flooding server did not start"); return; }
    write_ports "$role=$flood_port"
  fi
  if [ "$role" = push ] || [ "$role" = marketing ]; then
    # The gateway behind a relay that notes when the program's pings arrive.
    pings="$run/relay.out"
    start_flood_server "$pings" gateway none "$flood_seconds" "$upstream" ||
      { failures+=("$label: the gateway's relay did not start"); return; }
    write_ports "gateway=$flood_port"
  fi
  if [ "$role" = account ]; then
    # The program's requests before the login are the account service's own: nothing goes to the
    # gateway yet, so no ping delay is measured.
    pings=""
    python3 - "$run/settings.json" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    settings = json.load(f)
settings["account"]["timeoutMs"] = 600000
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
PY
  fi

  (cd "$run" && QV_GUEST_LOGIN=1 exec ./QvStock) &
  pid=$!
  # The gateway connection's thread's waits for a processor, followed from its start on.
  local follower=""
  if [ -n "$pings" ]; then
    python3 "$waits" follow "$pid" gateway-io > "$run/gateway_io_waits.txt" 2>/dev/null &
    follower=$!
  fi
  local started_on="$run/log/QvStock.log" started_text="main window opens"
  [ "$role" = account ] && started_on="$out" started_text="request "
  if ! await_text "$started_on" "$started_text"; then
    failures+=("$label: the flood did not begin (no '$started_text'); see $build/flood_$label.log")
    cp "$run/log/QvStock.log" "$build/flood_$label.log" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return
  fi
  # A line the data module wrote before the flood that must still be in its log after it, and the
  # logs' sizes then: a flood's one complaint is counted, not written again and again.
  local before data_before program_before
  before="$(grep -m1 -F "Opened" "$run/log/Qvdata.log" 2>/dev/null || true)"
  data_before="$(log_bytes Qvdata)"
  program_before="$(log_bytes QvStock)"

  # The flood reports FLOOD_SECONDS after the program connected to it; the program is sampled
  # for as long from now, then the report is awaited.
  local start now elapsed_ms peak=0 rss samples=0 curve="" at_start
  at_start="$(rss_kb "$pid")"
  at_start="${at_start:-0}"
  start="$(date +%s%N)"
  while :; do
    now="$(date +%s%N)"
    elapsed_ms=$(( (now - start) / 1000000 ))
    [ "$elapsed_ms" -ge $(( flood_seconds * 1000 )) ] && break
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
    failures+=("$label: the program ended during the flood")
    wait "$pid" 2>/dev/null || true
    return
  fi

  for _ in $(seq 100); do
    grep -qs '^flood:' "$out" && { [ -z "$pings" ] || grep -qs '^flood:' "$pings"; } && break
    sleep 0.1
  done
  [ -n "$follower" ] && { kill "$follower" 2>/dev/null; wait "$follower" 2>/dev/null || true; }
  local data_grown=$(( $(log_bytes Qvdata) - data_before ))
  local program_grown=$(( $(log_bytes QvStock) - program_before ))

  # SIGTERM while the flood still runs (it goes on 30 s past its report), or once it has stopped.
  # The end is timed by its own time: the wall time less the time its ending threads waited for
  # a processor, which a loaded machine adds (processor_waits.py).
  local ending ended end_ms waited_ms own_ms end_peak
  ending="$(python3 "$waits" end "$pid" "$end_watch_ms" || true)"
  ended="$(sed -n 's/.*ended=\([0-9]*\).*/\1/p' <<<"$ending")"
  end_ms="$(sed -n 's/.*wall_ms=\([0-9]*\).*/\1/p' <<<"$ending")"
  waited_ms="$(sed -n 's/.*waited_ms=\([0-9]*\).*/\1/p' <<<"$ending")"
  own_ms="$(sed -n 's/.*own_ms=\([0-9]*\).*/\1/p' <<<"$ending")"
  end_peak="$(sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p' <<<"$ending")"
  [ "${end_peak:-0}" -gt "$peak" ] && peak="$end_peak"
  if [ "${ended:-0}" -eq 0 ]; then
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true

  # The run's logs are kept for a look: build/floods/LABEL/.
  rm -rf "$build/floods/$label"
  mkdir -p "$build/floods/$label"
  cp "$run"/log/*.log "$run"/*.out "$build/floods/$label/" 2>/dev/null || true

  local flood_line ping_line="" delay
  flood_line="$(grep -m1 '^flood:' "$out" || true)"
  [ -n "$pings" ] && ping_line="$(grep -m1 '^flood:' "$pings" || true)"
  delay="$(sed -n 's/.*longest ping delay \([0-9]*\) ms.*/\1/p' <<<"$ping_line")"
  # The ping's delay less what the gateway connection's thread waited for a processor from the
  # ping's turn until it came.
  local due came delay_waited="" own_delay=""
  due="$(sed -n 's/.*longest ping delay [0-9]* ms (due at \([0-9.]*\),.*/\1/p' <<<"$ping_line")"
  came="$(sed -n 's/.*longest ping delay [0-9]* ms (due at [0-9.]*, came at \([0-9.]*\),.*/\1/p' <<<"$ping_line")"
  if [ -n "$delay" ] && [ -n "$due" ] && [ -n "$came" ]; then
    delay_waited="$(python3 "$waits" within "$run/gateway_io_waits.txt" "$due" "$came" 2>/dev/null || true)"
    own_delay=$(( delay - ${delay_waited:-0} ))
    [ "$own_delay" -lt 0 ] && own_delay=0
  fi
  local repeated
  repeated="$(cat "$run"/log/*.log 2>/dev/null | grep -c "last line repeated" || true)"
  local figures="$label: peak RSS $(( peak / 1024 )) MB over ${flood_seconds} s (bound 400 MB and 160 MB growth; at its start $(( at_start / 1024 )) MB; about every second:$curve)"
  [ -n "$pings" ] && figures+=", longest ping delay ${delay:-?} ms (${delay_waited:-?} ms of it the gateway connection's thread waiting for a processor, its own ${own_delay:-?} ms; bound 1000 own)"
  [ "${ended:-0}" -eq 1 ] && figures+=", ended $end_ms ms after SIGTERM $when the flood" ||
    figures+=", still running $end_ms ms after SIGTERM $when the flood"
  figures+=" (${waited_ms:-?} ms of it waiting for a processor, its own ${own_ms:-?} ms; bound 2000 own)"
  figures+=", logs grew $(( data_grown / 1024 )) KB (data module) and $(( program_grown / 1024 )) KB (program), ${repeated:-0} repeat counts; ${flood_line:-the flood did not report}"
  echo "$figures"
  [ -n "${FLOOD_FIGURES:-}" ] && echo "$figures" >> "$FLOOD_FIGURES"

  # A flood that sent nothing proved nothing.
  grep -q '^flood: 0 frames' <<<"$flood_line" && failures+=("$label: the flood sent no frame")
  [ "$peak" -gt "$memory_limit_kb" ] && failures+=("$label: peak memory $(( peak / 1024 )) MB, over 400 MB")
  [ $(( peak - at_start )) -gt "$growth_limit_kb" ] &&
    failures+=("$label: memory grew from $(( at_start / 1024 )) MB to $(( peak / 1024 )) MB, more than 160 MB")
  if [ -n "$pings" ] && { [ -z "$own_delay" ] || [ "$own_delay" -gt "$delay_limit_ms" ]; }; then
    failures+=("$label: a ping reached the gateway ${delay:-?} ms late during the flood, its own ${own_delay:-?} ms")
  fi
  if [ "${ended:-0}" -eq 0 ] || [ -z "$own_ms" ] || [ "$own_ms" -gt "$end_limit_ms" ]; then
    failures+=("$label: ended $end_ms ms after SIGTERM $when the flood, its own ${own_ms:-?} ms, over $end_limit_ms ms")
  fi
  [ "$data_grown" -gt "$log_limit" ] &&
    failures+=("$label: the data module's log grew $(( data_grown / 1024 )) KB during the flood")
  [ "$program_grown" -gt "$log_limit" ] &&
    failures+=("$label: the program's log grew $(( program_grown / 1024 )) KB during the flood")
  if [ -n "$before" ] && ! grep -qsF -- "$before" "$run"/log/Qvdata*.log; then
    failures+=("$label: the data module's log lost what it wrote before the flood")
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
    gateway_large) run_flood "$flood" gateway large ;;
    gateway_giant) run_flood "$flood" gateway giant ;;
    gateway_replayed) run_flood "$flood" gateway replayed ;;
    gateway_records) run_flood "$flood" gateway records ;;
    marketing_endless) run_flood "$flood" marketing huge ;;
    marketing_trickle) run_flood "$flood" marketing tiny ;;
    marketing_picture_stall) run_flood "$flood" marketing picture_silent ;;
    account_endless) run_flood "$flood" account huge ;;
    account_trickle) run_flood "$flood" account tiny ;;
    account_head) run_flood "$flood" account head ;;
    account_silent) run_flood "$flood" account silent ;;
    web_posing) run_flood "$flood" push page_posing ;;
    web_huge_page) run_flood "$flood" push huge_page ;;
    *) failures+=("$flood: no such flood") ;;
  esac
done

if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAILED %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "every flood: memory bounded, requests out within 1 s, ended within 2 s of SIGTERM $when the flood, logs kept"
