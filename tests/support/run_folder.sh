# Sourced by the screenshot scripts: a run folder of their own laid out as the run command lays
# it out, and the local stand-ins started on free ports, all removed and ended on exit.
#   lay_out_run_folder REPO BUILD NAME   sets run to a new folder "qv_NAME.XXXXXX" under TMPDIR
#   start_service BUILD NAME             starts services/NAME with the run's settings on a free
#                                        port and sets port to the port it reports listening on

run=""
port=""
service_pids=()

end_run() {
  for pid in "${service_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${service_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$run" ]; then rm -rf "$run"; fi
}

lay_out_run_folder() {
  run="$(mktemp -d "${TMPDIR:-/tmp}/qv_$3.XXXXXX")"
  trap end_run EXIT
  bash "$1/tools/lay_out_run_folder.sh" "$2" "$run"
}

start_service() {
  local name="$2"
  local out="$run/$name.out"
  "$1/services/$name" --settings "$run/settings.json" --port 0 > "$out" 2>> "$run/services.log" &
  service_pids+=($!)
  for _ in $(seq 200); do
    port="$(sed -n 's/.*listening on .*:\([0-9][0-9]*\).*/\1/p' "$out" | head -n 1)"
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "$name did not start" >&2
  return 1
}
