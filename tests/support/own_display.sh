#!/usr/bin/env bash
# Runs one test in an X server of its own: a test that shows a window would otherwise take the
# keyboard focus and the pointer from, and lose them to, the tests running beside it on the test
# command's shared display. Every test of a program that can show windows runs so
# (qv_add_test_program in tests/CMakeLists.txt). The server has no GLX unless --gl is given: JUCE's
# windows do not use it, and loading it takes about half of the server's start-up; a program that
# starts the real browser host keeps it, so that the browser draws as under the program's display.
# With --window-manager, openbox manages the server's windows before the program starts (the
# server has none otherwise, as on a machine the program is started on without a desktop).
# usage: own_display.sh [--gl] [--window-manager] PROGRAM [ARGUMENT...]
set -euo pipefail
server=(--no-gl)
managed=false
if [ "${1:-}" = "--gl" ]; then
  server=()
  shift
fi
if [ "${1:-}" = "--window-manager" ]; then
  managed=true
  shift
fi
# Listing a program's tests (when it is built) shows no window.
if [ "${2:-}" = "--gtest_list_tests" ]; then
  exec "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/run_folder.sh"
use_own_display "${server[@]}"
if [ "$managed" = true ]; then
  start_window_manager
fi
"$@"
