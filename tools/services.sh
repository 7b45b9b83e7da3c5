#!/usr/bin/env bash
# Starts or stops the local stand-ins for the outside services, on loopback.
# usage: services.sh start|stop BUILD_DIR RUN_DIR
set -euo pipefail
action="$1"
build="$2"
run="$3"
pids="$run/.services.pids"
case "$action" in
  start)
    : > "$pids"
    for svc in "$build"/services/qv_*_service; do
      [ -x "$svc" ] || continue
      "$svc" --settings "$run/settings.json" >> "$run/services.log" 2>&1 &
      echo $! >> "$pids"
    done
    ;;
  stop)
    if [ -f "$pids" ]; then
      while read -r pid; do kill "$pid" 2>/dev/null || true; done < "$pids"
      rm -f "$pids"
    fi
    ;;
esac
