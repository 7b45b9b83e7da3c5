#!/usr/bin/env bash
# Lays out a run folder of its own as the run command does, starts the local account service,
# gateway, push server and web application stand-in on free ports (the page layouts' web addresses follow the stand-in's
# port), runs the web pages' screenshots in it and checks that no log file holds a login token.
# usage: web_screenshots.sh BUILD_DIR SCREENSHOT_PROGRAM OUTPUT_DIR
set -euo pipefail
build="$1"
program="$2"
output="$3"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
source "$repo/tests/support/run_folder.sh"
lay_out_run_folder "$repo" "$build" web
use_own_display

start_login_stand_ins "$build"
start_service "$build" qv_web_service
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

mkdir -p "$output"
cd "$run"
"$program" "$output" "http://127.0.0.1:$web_port"

check_no_secrets
