#!/usr/bin/env bash
# Starts or stops the local stand-ins for the outside services, on loopback.
# usage: services.sh start|stop BUILD_DIR RUN_DIR
#
# start returns once every stand-in says it listens ("NAME listening on ..." in services.log).
# When one ends instead (its port taken, a bad setting), it names the stand-in and its reason,
# stops the ones it started and returns 1. A stand-in that neither listens nor ends within
# QV_SERVICES_WAIT seconds (default 60, for a loaded machine) counts as not started.
set -euo pipefail
action="$1"
build="$2"
run="$3"
pids="$run/.services.pids"
log="$run/services.log"

stop_all() {
  if [ -f "$pids" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done < "$pids"
    rm -f "$pids"
  fi
}

# The lines of the log written since byte offset $1.
log_since() { tail -c +"$(($1 + 1))" "$log" 2>/dev/null || true; }

case "$action" in
  start)
    : > "$pids"
    touch "$log"
    offset="$(stat -c %s "$log")"
    names=()
    started=()
    for svc in "$build"/services/qv_*_service; do
      [ -x "$svc" ] || continue
      "$svc" --settings "$run/settings.json" >> "$log" 2>&1 &
      echo $! >> "$pids"
      names+=("$(basename "$svc")")
      started+=($!)
    done
    deadline=$((SECONDS + ${QV_SERVICES_WAIT:-60}))
    waiting=("${!names[@]}")
    failed=()
    while [ ${#waiting[@]} -gt 0 ]; do
      still=()
      for i in "${waiting[@]}"; do
        if log_since "$offset" | grep -q "^${names[$i]} listening on "; then
          continue
        elif ! kill -0 "${started[$i]}" 2>/dev/null; then
          failed+=("$i")
        else
          still+=("$i")
        fi
      done
      waiting=("${still[@]+"${still[@]}"}")
      [ ${#waiting[@]} -eq 0 ] && break
      if [ "$SECONDS" -ge "$deadline" ]; then
        failed+=("${waiting[@]}")
        break
      fi
      sleep 0.1
    done
    if [ ${#failed[@]} -gt 0 ]; then
      for i in "${failed[@]}"; do
        reason="$(log_since "$offset" | grep "^${names[$i]}: " | tail -n 1 | sed "s/^${names[$i]}: //")"
        echo "services.sh: the stand-in ${names[$i]} could not start: ${reason:-it did not say it listens within ${QV_SERVICES_WAIT:-60} s}" >&2
      done
      echo "services.sh: its log is $log. When another program holds a stand-in's port, start with free ports instead: bash tools/run.sh --free-ports" >&2
      stop_all
      exit 1
    fi
    ;;
  stop)
    stop_all
    ;;
esac
