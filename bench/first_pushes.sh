#!/bin/bash
# The first pushes onto a chart just made, each size and kind of push in fresh processes:
#   bash bench/first_pushes.sh BUILD [RUNS]
# For 1,000, 10,000 and 100,000 bars, new bars and new prices of the newest bar, RUNS processes
# (15 unless given) each make a chart, time its first 300 pushes and the 300 after them, and
# make a second chart for the 300 pushes after its first 300. A line a process: the first 300
# over the next 300 on the one chart (first_over_next), the same from the two charts (the
# benchmarks' processor times), the slowest push over the median push, which push it was, and
# that push's wall time over its processor time, its page faults and its context switches (a
# push slow by a fresh page shows its fault; one the machine held back shows wall far above
# processor time), and the page faults of all 600 pushes.
# The programs draw: run it under xvfb-run -a.
set -euo pipefail
build=${1:?usage: first_pushes.sh BUILD [RUNS]}
runs=${2:-15}
for kind in "FirstPushedBarsOnChartJustMade PushedBarsAfterTheFirst300" \
            "FirstNewPricesOnChartJustMade NewPricesAfterTheFirst300"; do
    read -r first next <<<"$kind"
    for bars in 1000 10000 100000; do
        for run in $(seq 1 "$runs"); do
            "$build/bench/kchart_bench" --benchmark_filter="BM_($first|$next)/bars:$bars/" \
                --benchmark_format=csv 2>/dev/null |
                awk -F, -v first="$first" -v bars="$bars" -v run="$run" '
                    /^name/ { for (i = 1; i <= NF; ++i) column[$i] = i; next }
                    index($1, first) { f = $(column["cpu_time"]); ratio = $(column["\"first_over_next\""])
                                       slow = $(column["\"slowest_over_median\""]); at = $(column["\"slowest_push\""])
                                       wall = $(column["\"slowest_push_wall_us\""]) / $(column["\"slowest_push_us\""])
                                       faults = $(column["\"slowest_push_faults\""]); switches = $(column["\"slowest_push_switches\""])
                                       allFaults = $(column["\"page_faults\""]) }
                    !index($1, first) && /^"BM_/ { n = $(column["cpu_time"]); slowNext = $(column["\"slowest_over_median\""]) }
                    END { printf "%s bars=%s run=%s first_over_next=%.3f first_over_after=%.3f slowest_over_median=%.1f (push %d wall/cpu=%.2f faults=%d switches=%d) faults=%d after:%.1f\n",
                                 first, bars, run, ratio, f / n, slow, at, wall, faults, switches, allFaults, slowNext }'
        done
    done
done
