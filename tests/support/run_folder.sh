# Sourced by the scripts that run the program under the camera: a run folder of their own laid out
# as the run command lays it out, and the local stand-ins started on free ports, all removed and
# ended on exit.
#   lay_out_run_folder REPO BUILD NAME [LEAF]
#                                         sets run to a new folder "qv_NAME.XXXXXX" under TMPDIR
#                                         (with LEAF, to the folder LEAF inside it: two such end
#                                         in the same name, as two clones' run/ folders do),
#                                         with the program's private channels (the upgrade pipe)
#                                         and the browser host's cache and site data in it, apart
#                                         from any other copy of the program; a script may lay
#                                         out several, each removed on exit
#   start_service BUILD NAME [ARG...]     starts services/NAME with the run's settings on a free
#                                         port (further arguments go to it) and sets port to the
#                                         port it reports listening on; its process id goes into
#                                         the run folder's NAME.pid (a program under the camera
#                                         may stop the service)
#   write_ports SERVICE=PORT...           the ports into the run's settings ("gateway=PORT" sets
#                                         gateway.port)
#   start_login_stand_ins BUILD [ARG...]  the account service (taking test controls), the gateway
#                                         (further arguments go to it) and the push server, their
#                                         ports written into the run's settings
#   start_web_stand_in BUILD              the web application stand-in, the web addresses of the
#                                         run's settings and page layouts pointed at it; sets
#                                         web_port
#   start_marketing_stand_in BUILD        the marketing interface (landing pictures and pages),
#                                         its port written into the run's settings
#   use_own_display [--no-gl]             runs an X server of its own for the rest of the script
#                                         (DISPLAY set to it), so the keyboard focus and the
#                                         windows of the program under the camera are apart from
#                                         every other test's on the shared display; with --no-gl
#                                         the server has no GLX (about half of its start-up), for
#                                         programs that do not start the real browser host
#   start_window_manager                  starts openbox on the display and returns once it
#                                         manages windows; returns 1 when it did not come up
#   start_until_login_page                starts the program in the run folder and sets pid to its
#                                         process; returns 1 (the program killed) when its login
#                                         page did not come up
#   check_no_secrets                      fails when a log of the run holds the demo account's
#                                         password or code or a token listed in "issued_tokens",
#                                         or set.xml holds a password in clear

run=""
runs=()
port=""
web_port=""
service_pids=()

end_run() {
  for pid in "${service_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${service_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for folder in "${runs[@]}"; do rm -rf "$folder"; done
}
trap end_run EXIT

lay_out_run_folder() {
  run="$(mktemp -d "${TMPDIR:-/tmp}/qv_$3.XXXXXX")"
  runs+=("$run")
  run="$run${4:+/$4}"
  bash "$1/tools/lay_out_run_folder.sh" "$2" "$run"
  export XDG_RUNTIME_DIR="$run/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # The web pages' browser host keeps its cache and site data under these: each run its own, so
  # that runs side by side do not share (and lock) one store.
  export XDG_CACHE_HOME="$run/cache" XDG_DATA_HOME="$run/data"
}

use_own_display() {
  local lean=()
  if [ "${1:-}" = "--no-gl" ]; then
    lean=(-extension GLX)
  fi
  # The server writes its display's number to the pipe once it takes clients, and closes it
  # unwritten when it fails to start.
  local number_pipe
  exec {number_pipe}< <(exec Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset "${lean[@]}" \
    3>&1 1>/dev/null 2>/dev/null </dev/null)
  service_pids+=($!)
  local number=""
  # Bounded generously: on a loaded machine a server can take seconds to come up.
  if ! read -r -t 60 -u "$number_pipe" number || [ -z "$number" ]; then
    exec {number_pipe}<&-
    echo "no X server of its own started (waited up to 60 s)" >&2
    return 1
  fi
  exec {number_pipe}<&-
  export DISPLAY=":$number"
}

start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 </dev/null &
  service_pids+=($!)
  # It manages windows once it has named its check window on the root window, as a window
  # manager of the desktop conventions does. Bounded generously for a loaded machine.
  for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      return 0
    fi
    sleep 0.1
  done
  echo "openbox did not come up on $DISPLAY (waited up to 60 s)" >&2
  return 1
}

start_service() {
  local build="$1" name="$2"
  shift 2
  local out="$run/$name.out"
  # Made here: the service's own redirection may come after the first look for its port.
  : > "$out"
  "$build/services/$name" --settings "$run/settings.json" --port 0 "$@" > "$out" 2>> "$run/services.log" &
  service_pids+=($!)
  echo "$!" > "$run/$name.pid"
  for _ in $(seq 600); do
    port="$(sed -n 's/.*listening on .*:\([0-9][0-9]*\).*/\1/p' "$out" | head -n 1)"
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "$name did not start within 60 s" >&2
  return 1
}

write_ports() {
  python3 - "$run/settings.json" "$@" <<'PY'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    settings = json.load(f)
for pair in sys.argv[2:]:
    service, port = pair.split("=")
    settings[service]["port"] = int(port)
with open(path, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
PY
}

start_login_stand_ins() {
  local build="$1"
  shift
  start_service "$build" qv_account_service --test-controls
  local account_port="$port"
  start_service "$build" qv_gateway_service "$@"
  local gateway_port="$port"
  start_service "$build" qv_push_service
  write_ports "account=$account_port" "gateway=$gateway_port" "push=$port"
}

start_web_stand_in() {
  start_service "$1" qv_web_service
  web_port="$port"
  python3 - "$run" "$web_port" <<'PY'
import glob, json, sys
run, web = sys.argv[1], int(sys.argv[2])
path = run + "/settings.json"
with open(path, encoding="utf-8") as f:
    settings = json.load(f)
for key in ("siteHost", "appHost", "apiHost", "chatHost"):
    settings["web"][key] = "127.0.0.1:%d" % web
with open(path, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
for page in glob.glob(run + "/Page/*.json"):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    with open(page, "w", encoding="utf-8") as f:
        f.write(text.replace("127.0.0.1:18083", "127.0.0.1:%d" % web))
PY
}

start_marketing_stand_in() {
  start_service "$1" qv_marketing_service
  write_ports "marketing=$port"
}

check_no_secrets() {
  if grep -rqs -e qvdemo2018 -e 135790 "$run/log" "$run/services.log" "$run"/*.out "$run/set.xml"; then
    echo "a password or code was written to a log file or to set.xml in clear" >&2
    return 1
  fi
  if [ -s "$run/issued_tokens" ] && grep -rqsF -f "$run/issued_tokens" "$run/log" "$run/services.log" "$run"/*.out; then
    echo "a login token was written to a log file" >&2
    return 1
  fi
  if grep -qs '[[:space:]]psw="[^v"]' "$run/set.xml"; then
    echo "set.xml holds a password that is not sealed" >&2
    return 1
  fi
}

start_until_login_page() {
  (cd "$run" && exec ./QvStock) &
  pid=$!
  for _ in $(seq 600); do
    if grep -qs "login page shown" "$run/log/QvStock.log"; then return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  return 1
}
