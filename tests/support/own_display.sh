#!/usr/bin/env bash
# Runs one test in an X server of its own: a test that shows a window would otherwise take the
# keyboard focus and the pointer from, and lose them to, the tests running beside it on the test
# command's shared display. Every test of a program that can show windows runs so
# (qv_add_test_program in tests/CMakeLists.txt).
# usage: own_display.sh PROGRAM [ARGUMENT...]
set -euo pipefail
# Listing a program's tests (when it is built) shows no window.
if [ "${2:-}" = "--gtest_list_tests" ]; then
  exec "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/run_folder.sh"
run="$(mktemp -d "${TMPDIR:-/tmp}/qv_display.XXXXXX")"
runs+=("$run")
use_own_display
"$@"
