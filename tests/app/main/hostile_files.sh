#!/usr/bin/env bash
# Every stored file (and the agreement, the fallback menu, the pinyin table and a skin picture)
# in a hostile form: the program starts, tells what it could not read, and ends on SIGTERM, its
# memory bounded. The forms: nested deep, huge (sparse, past every bound), a link to a device, a
# FIFO, a folder, valid text of the wrong types, NUL bytes, and a page layout of 32,768 charts
# within the reader's size bounds. Each form is started twice, each in a run
# folder of its own: once with the settings file in that form (the settings notice shows before
# the login page), once with every other stored file in it and good settings, logged in as the
# guest (the main window reads the home page's layout and tells the files set aside). Each
# start says how long it took to end after SIGTERM (and which took more than 2 s) and its peak
# memory; a start that does not end (a signal not honoured inside a notice, say) or passes
# 300 MB fails.
# usage: hostile_files.sh BUILD_DIR [FORM...]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$1"
shift
source "$repo/tests/support/run_folder.sh"

forms=("$@")
[ ${#forms[@]} -eq 0 ] && forms=(deep huge linked fifo folder wrong_types nul_bytes many_leaves)
# Generous for a loaded machine: the limits that matter are reported, not timed here.
readonly wait_rounds=1200 memory_limit_kb=$((300 * 1024))

# The file in the form: FILE FORM KIND (json, xml or binary).
make_hostile() {
  local file="$1" form="$2" kind="$3"
  mkdir -p "$(dirname "$file")"
  rm -rf "$file"
  case "$form" in
    deep)
      if [ "$kind" = xml ]; then
        python3 -c "import sys; sys.stdout.write('<a>' * 100000)" >"$file"
      else
        python3 -c "import sys; sys.stdout.write('[' * 100000)" >"$file"
      fi ;;
    huge) truncate -s 100M "$file" ;;
    linked) ln -s /dev/zero "$file" ;;
    fifo) mkfifo "$file" ;;
    folder) mkdir -p "$file" ;;
    wrong_types)
      case "$kind" in
        xml) printf '<property><version><a/></version><user name="" remember_psw="{}"/></property>' >"$file" ;;
        *) printf '{"FIRSTCOMPONENT": 5, "SECONDCOMPONENT": "x", "CONTENTNAME": [], "systemStyle": {}, "gateway": [], "account": {"port": 99999999999}}' >"$file" ;;
      esac ;;
    nul_bytes) printf '{"a": "\0", "\0": [\0]}\0' >"$file" ;;
    many_leaves) ;;
  esac
}

# A layout of splits 15 deep: 32,768 charts in about 4 MB.
many_leaves_layout() {
  python3 - "$1" <<'PY'
import sys
def split(depth):
    if depth == 0:
        return '{"CONTENTNAME": "KChart", "LINKAGE": [{"type": 1}]}'
    return '{"RESIZEBAR": %d, "FIRSTCOMPONENT": %s, "SECONDCOMPONENT": %s}' % (depth % 2, split(depth - 1), split(depth - 1))
with open(sys.argv[1], "w") as f:
    f.write(split(15))
PY
}

peak_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$1/status" 2>/dev/null || true; }

# Waits until the log holds every pattern given, the program still running; 1 when it ended or
# the wait ran out.
await_log() {
  local pattern found
  for _ in $(seq "$wait_rounds"); do
    found=1
    for pattern in "$@"; do
      grep -qsF -- "$pattern" "$run/log/QvStock.log" || found=0
    done
    [ "$found" -eq 1 ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

failures=()
slow_starts=()

# One start: NAME, then the log lines that show the program got where it reads the files.
start_and_end() {
  local name="$1"
  shift
  (cd "$run" && exec ./QvStock) &
  pid=$!
  if ! await_log "$@"; then
    failures+=("$name: the program did not get to read its files (or ended); see $run/log/QvStock.log")
    cp "$run/log/QvStock.log" "$build/hostile_files_$name.log" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return
  fi
  local peak start end ended=0
  peak="$(peak_kb "$pid")"
  start="$(date +%s%N)"
  kill -TERM "$pid"
  for _ in $(seq "$wait_rounds"); do
    if ! kill -0 "$pid" 2>/dev/null; then ended=1; break; fi
    local now
    now="$(peak_kb "$pid")"
    [ -n "$now" ] && peak="$now"
    sleep 0.01
  done
  end="$(date +%s%N)"
  local ms=$(( (end - start) / 1000000 ))
  if [ "$ended" -eq 0 ]; then
    local modal=""
    grep -qs "signal 15 received" "$run/log/QvStock.log" && modal=" (the signal was logged: it is not honoured inside a modal notice)"
    failures+=("$name: still running $ms ms after SIGTERM$modal")
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  local slow=""
  if [ "$ms" -gt 2000 ]; then
    slow=" (more than 2 s)"
    slow_starts+=("$name: $ms ms")
  fi
  echo "$name: ended $ms ms after SIGTERM$slow, peak memory $(( ${peak:-0} / 1024 )) MB"
  if [ "${peak:-0}" -gt "$memory_limit_kb" ]; then
    failures+=("$name: peak memory $(( peak / 1024 )) MB, over 300 MB")
  fi
  if [ -n "$(find "$run" -name '*.damaged*' -newer "$run/QvStock" -print -quit)" ] &&
     ! grep -qs "set aside as" "$run/log/QvStock.log"; then
    failures+=("$name: a file was set aside without a log line")
  fi
}

for form in "${forms[@]}"; do
  # The settings file in the form: the settings notice, before any login.
  if [ "$form" != many_leaves ]; then
    lay_out_run_folder "$repo" "$build" "hostile_settings_$form"
    use_own_display
    export HOME="$run/home"
    make_hostile "$run/settings.json" "$form" json
    start_and_end "settings.json $form" "settings not loaded"
  fi

  # Every other stored file in the form, good settings, the guest logged in.
  lay_out_run_folder "$repo" "$build" "hostile_$form"
  use_own_display
  export HOME="$run/home"
  start_login_stand_ins "$build"
  secrets="$HOME/.config/quillfen/install-$(printf '%s' "$(realpath "$run")" | sha256sum | cut -c1-16)"
  if [ "$form" = many_leaves ]; then
    many_leaves_layout "$run/Page/home.json"
  else
    for file in Page/home.json UserCustom/systemStyle.json UserCustom/customArchive.json \
                UserCustom/DrawLine/LineOption.json FormulaColorSet.json test.json; do
      make_hostile "$run/$file" "$form" json
    done
    # The texts and pictures read beside the stored files: the agreement, the pinyin table, a
    # skin picture of the login card.
    for file in protocol.txt PinYin.txt res/system_menu_close.png; do
      make_hostile "$run/$file" "$form" binary
    done
    make_hostile "$run/set.xml" "$form" xml
    make_hostile "$run/CommodityProperty/StockInfoDetailLayout.xml" "$form" xml
    for file in Formula/customFormula.dat Formula/commonFormula.dat .static.dat; do
      make_hostile "$run/$file" "$form" binary
    done
    make_hostile "$secrets" "$form" binary
    chmod 700 "$(dirname "$secrets")"
  fi
  QV_GUEST_LOGIN=1 start_and_end "stored files $form" "main window opens" "cannot read $(realpath "$run")/Page/home.json"
done

# Told, not failed: how soon a start ends depends on the machine's load as well.
if [ ${#slow_starts[@]} -gt 0 ]; then
  printf 'ended more than 2 s after SIGTERM: %s\n' "${slow_starts[@]}"
fi
if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAILED %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "every start with hostile stored files ended on SIGTERM under 300 MB"
