#!/usr/bin/env bash
# Runs every benchmark program (or the ones named) PASSES times over, one after the other, each
# pinned with taskset to one processor with whatever it starts (stand-ins, X server) unless the
# processor is "none" (the program then runs where the system puts it, as it does), and writes
# each run's results as Google Benchmark JSON: OUT/pass<P>/<program>.json. The load of the
# machine is read by uptime before and after each program into OUT/load.txt.
# bench/readme_figures.py turns OUT into the rows of bench/README.md.
# usage: bench/run_passes.sh [--build DIR] [--cpu N|none] [--passes P] [--repetitions R] [--out DIR]
#                            [PROGRAM...]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build"
cpu=7
passes=4
repetitions=5
out="$repo/build/bench/passes"

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --cpu) cpu="$2"; shift 2 ;;
    --passes) passes="$2"; shift 2 ;;
    --repetitions) repetitions="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build="$(cd "$build" && pwd)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# The programs that compute only, then those that draw (run under a virtual X server), then the
# two that lay out a run folder with the local stand-ins.
computing=(qvdata_bench wire_bench delivery_bench formula_bench formula_engine_bench chart_indicators_bench
           cost_bench formula_compile_bench web_quote_feed_bench)
drawing=(minute_push_bench minute_paint_bench kline_bench kline_news_bench kline_indicator_bench kchart_bench
         quotes_bench quotes_list_bench detail_bench formula_editor_bench drawing_bench)
if [ $# -gt 0 ]; then
  programs=("$@")
else
  programs=("${computing[@]}" "${drawing[@]}" quotes_search_bench startup_bench)
fi

draws() {
  local p
  for p in "${drawing[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

# The programs write their scratch files into the folder they run in: the output folder.
cd "$out"
pinned=(taskset -c "$cpu")
[ "$cpu" = none ] && pinned=()
xvfb=(xvfb-run -a -s "-screen 0 1600x1000x24 -noreset")

for pass in $(seq 1 "$passes"); do
  mkdir -p "$out/pass$pass"
  for program in "${programs[@]}"; do
    json="$out/pass$pass/$program.json"
    options=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
             --benchmark_out="$json" --benchmark_out_format=json)
    echo "pass $pass $program before: $(uptime)" >> "$out/load.txt"
    status=0
    case "$program" in
      quotes_search_bench)
        "${pinned[@]}" bash "$repo/tests/quotes_screenshots/run_with_gateway.sh" "$build" \
          "$build/bench/quotes_search_bench" "${options[@]}" > "$json.log" 2>&1 || status=$?
        ;;
      startup_bench)
        # A repetition of the start-up is three launches: three repetitions.
        options[0]=--benchmark_repetitions=3
        "${pinned[@]}" bash "$repo/bench/startup/startup_bench.sh" "$build" "${options[@]}" > "$json.log" 2>&1 ||
          status=$?
        ;;
      *)
        if draws "$program"; then
          "${pinned[@]}" "${xvfb[@]}" "$build/bench/$program" "${options[@]}" > "$json.log" 2>&1 || status=$?
        else
          "${pinned[@]}" "$build/bench/$program" "${options[@]}" > "$json.log" 2>&1 || status=$?
        fi
        ;;
    esac
    echo "pass $pass $program after: $(uptime)" >> "$out/load.txt"
    if [ "$status" -ne 0 ]; then
      echo "pass $pass: $program ended with status $status (see $json.log)" >&2
      exit 1
    fi
  done
done
