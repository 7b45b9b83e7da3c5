#!/usr/bin/env bash
# Runs one test in an X server of its own: the tests that move the keyboard focus or the pointer
# between windows would otherwise take them from, and lose them to, the tests running beside them
# on the test command's shared display.
# usage: own_display.sh PROGRAM [ARGUMENT...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_folder.sh"
run="$(mktemp -d "${TMPDIR:-/tmp}/qv_display.XXXXXX")"
runs+=("$run")
use_own_display
"$@"
