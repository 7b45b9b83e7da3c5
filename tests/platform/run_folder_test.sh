#!/usr/bin/env bash
# Lays out a run folder from a stand-in build folder twice and checks that the settings file,
# which holds the gateway credentials, is readable by its owner only, and that a change the
# user made to it is kept.
# Usage: run_folder_test.sh SOURCE_DIR
set -euo pipefail
repo="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
build="$scratch/build"
run="$scratch/run"
mkdir -p "$build/bin/loadError" "$build/QvData2" "$build/res" "$build/Formula"
touch "$build/bin/QvStock" "$build/bin/qv_browser_host" "$build/bin/loadError/black_index.html" "$build/PinYin.txt" "$build/Formula/sysFormula.dat"

umask 022
bash "$repo/tools/lay_out_run_folder.sh" "$build" "$run"
mode="$(stat -c %a "$run/settings.json")"
[ "$mode" = 600 ] || { echo "settings.json has mode $mode, not 600" >&2; exit 1; }

chmod 644 "$run/settings.json"
echo '{"changed": true}' > "$run/settings.json"
bash "$repo/tools/lay_out_run_folder.sh" "$build" "$run"
mode="$(stat -c %a "$run/settings.json")"
[ "$mode" = 600 ] || { echo "after a second lay-out settings.json has mode $mode, not 600" >&2; exit 1; }
grep -q changed "$run/settings.json" || { echo "the user's settings were replaced" >&2; exit 1; }
echo "run folder settings are owner-only and kept"
