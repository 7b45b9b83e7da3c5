#!/usr/bin/env bash
# A save cut short by a kill leaves its temporary file beside the store's file: the next start
# removes every such file in the folders the program saves in, before the login page shows. The
# user's own files are kept, hidden ".tmp" files and names like a save's in other folders included.
# usage: save_leftovers.sh BUILD_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
source "$repo/tests/support/run_folder.sh"

lay_out_run_folder "$repo" "$build" "save_leftovers"
use_own_display
mkdir -p "$run/UserCustom/alice/DrawLine" "$run/Formula" "$run/mydocs/deep"
leftovers=(
  "$run/.set.xml.4242-0.tmp"
  "$run/UserCustom/.systemStyle.json.4242-1.tmp"
  "$run/UserCustom/alice/.customArchive.json.4242-2.tmp"
  "$run/UserCustom/alice/DrawLine/.SH600000.json.4242-3.tmp"
  "$run/Formula/.common.dat.4242-4.tmp"
)
kept=(
  "$run/UserCustom/alice/DrawLine/SH600000.json"
  "$run/UserCustom/notes.tmp"
  "$run/Page/.hidden"
  "$run/Page/.home.json.4242-5.tmp"
  "$run/.my-notes.tmp"
  "$run/mydocs/deep/.draft.tmp"
  "$run/mydocs/deep/.report.txt.4242-6.tmp"
  "$run/UserCustom/.draft.tmp"
)
for file in "${leftovers[@]}" "${kept[@]}"; do echo "partial" > "$file"; done

if ! start_until_login_page; then
  echo "the login page did not come up" >&2
  exit 1
fi
kill -TERM "$pid"
wait "$pid" || true
status=0
for file in "${leftovers[@]}"; do
  if [ -e "$file" ]; then echo "left behind: ${file#$run/}" >&2; status=1; fi
done
for file in "${kept[@]}"; do
  if [ ! -e "$file" ]; then echo "removed though no save left it: ${file#$run/}" >&2; status=1; fi
done
[ "$status" -eq 0 ] && echo "the leftovers of interrupted saves are gone, the other files kept"
exit "$status"
