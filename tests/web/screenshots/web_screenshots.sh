#!/usr/bin/env bash
# Lays out a run folder of its own as the run command does, starts the local account service,
# gateway, push server and web application stand-in on free ports (the page layouts' web
# addresses follow the stand-in's port), with --landing also the marketing interface (the landing
# pop-up then comes after the main window), runs a web pages' screenshot program in it and checks
# that no log file holds a login token.
# usage: web_screenshots.sh BUILD_DIR SCREENSHOT_PROGRAM OUTPUT_DIR [--landing]
set -euo pipefail
build="$1"
program="$2"
output="$3"
landing="${4:-}"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
source "$repo/tests/support/run_folder.sh"
lay_out_run_folder "$repo" "$build" web
use_own_display

start_login_stand_ins "$build"
start_web_stand_in "$build"
if [ "$landing" = "--landing" ]; then start_marketing_stand_in "$build"; fi

mkdir -p "$output"
cd "$run"
"$program" "$output" "http://127.0.0.1:$web_port"

check_no_secrets
