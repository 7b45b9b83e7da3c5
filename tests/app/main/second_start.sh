#!/usr/bin/env bash
# A second start in the run folder of a copy that runs tells the user so in a notice and shows no
# login page of its own; the copy that runs goes on. The folder's lock lives in the folder itself:
# the second copy runs, where the system allows it, with a /var/tmp of its own (as a copy in
# another container or on another machine sharing the folder would), and still finds it.
# usage: second_start.sh BUILD_DIR
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
source "$repo/tests/support/run_folder.sh"

lay_out_run_folder "$repo" "$build" second_start
use_own_display --no-gl
if ! start_until_login_page; then
  echo "the first copy's login page did not come up" >&2
  exit 1
fi
first="$pid"
log="$run/log/QvStock.log"
shown_before="$(grep -c "login page shown" "$log")"

if unshare --mount --propagation private true 2>/dev/null; then
  (cd "$run" && exec unshare --mount --propagation private \
    sh -c 'mount -t tmpfs qv_second_var_tmp /var/tmp && exec ./QvStock') &
  echo "the second copy has a /var/tmp of its own"
else
  (cd "$run" && exec ./QvStock) &
  echo "the second copy shares /var/tmp (no mount namespace to be had)"
fi
second=$!

told=0
for _ in $(seq 600); do
  if grep -qs "dialog: 程序已在运行" "$log"; then told=1; break; fi
  if [ "$(grep -c "login page shown" "$log")" -gt "$shown_before" ]; then break; fi
  kill -0 "$second" 2>/dev/null || break
  sleep 0.1
done
status=0
if [ "$(grep -c "login page shown" "$log")" -gt "$shown_before" ]; then
  echo "the second copy showed a login page of its own" >&2
  status=1
fi
if [ "$told" -ne 1 ]; then
  echo "the second copy did not tell the user in a notice" >&2
  status=1
elif ! kill -0 "$second" 2>/dev/null; then
  echo "the second copy ended before the user read its notice" >&2
  status=1
fi
if ! kill -0 "$first" 2>/dev/null; then
  echo "the first copy did not go on" >&2
  status=1
fi
kill -TERM "$second" 2>/dev/null || true
wait "$second" 2>/dev/null || true
kill -TERM "$first" 2>/dev/null || true
wait "$first" 2>/dev/null || true
[ "$status" -eq 0 ] && echo "the second start told the user and left the first copy running"
exit "$status"
