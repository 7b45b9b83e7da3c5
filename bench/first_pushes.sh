#!/bin/bash
# The first pushes onto a chart just made, each size and kind of push in fresh processes:
#   bash bench/first_pushes.sh BUILD [RUNS]
# For 1,000, 10,000 and 100,000 bars, new bars and new prices of the newest bar, RUNS processes
# (15 unless given) each make a chart, time its first 300 pushes and the 300 after them, and
# make a second chart for the 300 pushes after its first 300. A line a process: the first 300
# over the next 300 on the one chart (first_over_next), the same from the two charts (the
# benchmarks' processor times), the slowest push over the median push, which push it was, and
# that push's wall time over its processor time, its page faults and its context switches (a
# push slow by a fresh page shows its fault; one another thread held back shows wall far above
# processor time), and the page faults of all 600 pushes; last, the same measure in the same
# process over a plain loop cut into 600 pieces of about a settled push's length
# (loop_slowest_over_median: what the machine alone does to a single piece; a virtual
# processor the host takes away shows neither a switch nor wall above processor time). At the
# end, a line for each kind and size sums up its processes.
# The programs draw: run it under xvfb-run -a.
set -euo pipefail
build=${1:?usage: first_pushes.sh BUILD [RUNS]}
runs=${2:-15}
lines=$(mktemp)
summaries=$(mktemp)
trap 'rm -f "$lines" "$summaries"' EXIT

# The smallest, median and largest of the numbers on standard input, one a line.
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%s-%s (median %s)", v[1], v[NR], v[int((NR + 1) / 2)] }'; }

# A line for the processes of one kind and size, kept for the end: first_over_next, the slowest
# push over the median one and the plain loop's slowest piece over its median, each as a spread,
# the processes whose slowest push stands above 10x its median and the page faults of all pushes.
summarize() {
    local mine
    mine=$(grep "^$1 bars=$2 " "$lines")
    {
        printf '%s bars=%s: first_over_next %s; slowest_over_median %s, above 10x in %s of %s; ' "$1" "$2" \
            "$(sed -E 's/.*first_over_next=([0-9.]+).*/\1/' <<<"$mine" | spread)" \
            "$(sed -E 's/.* slowest_over_median=([0-9.]+).*/\1/' <<<"$mine" | spread)" \
            "$(sed -E 's/.* slowest_over_median=([0-9.]+).*/\1/' <<<"$mine" | awk '$1 > 10' | wc -l)" \
            "$(wc -l <<<"$mine")"
        printf 'loop_slowest_over_median %s; page faults %s\n' \
            "$(sed -E 's/.*loop_slowest_over_median=([0-9.]+).*/\1/' <<<"$mine" | spread)" \
            "$(sed -E 's/.* faults=([0-9]+) after.*/\1/' <<<"$mine" | awk '{ s += $1 } END { print s }')"
    } >> "$summaries"
}

for kind in "FirstPushedBarsOnChartJustMade PushedBarsAfterTheFirst300" \
            "FirstNewPricesOnChartJustMade NewPricesAfterTheFirst300"; do
    read -r first next <<<"$kind"
    for bars in 1000 10000 100000; do
        for run in $(seq 1 "$runs"); do
            "$build/bench/kchart_bench" --benchmark_filter="BM_(($first|$next)/bars:$bars/|PlainLoopInPushSizedPieces)" \
                --benchmark_format=csv 2>/dev/null |
                awk -F, -v first="$first" -v bars="$bars" -v run="$run" '
                    /^name/ { for (i = 1; i <= NF; ++i) column[$i] = i; next }
                    index($1, "PlainLoop") { loop = $(column["\"slowest_over_median\""]); next }
                    index($1, first) { f = $(column["cpu_time"]); ratio = $(column["\"first_over_next\""])
                                       slow = $(column["\"slowest_over_median\""]); at = $(column["\"slowest_push\""])
                                       wall = $(column["\"slowest_push_wall_us\""]) / $(column["\"slowest_push_us\""])
                                       faults = $(column["\"slowest_push_faults\""]); switches = $(column["\"slowest_push_switches\""])
                                       allFaults = $(column["\"page_faults\""]) }
                    !index($1, first) && /^"BM_/ { n = $(column["cpu_time"]); slowNext = $(column["\"slowest_over_median\""]) }
                    END { printf "%s bars=%s run=%s first_over_next=%.3f first_over_after=%.3f slowest_over_median=%.1f (push %d wall/cpu=%.2f faults=%d switches=%d) faults=%d after:%.1f loop_slowest_over_median=%.1f\n",
                                 first, bars, run, ratio, f / n, slow, at, wall, faults, switches, allFaults, slowNext, loop }' |
                tee -a "$lines"
        done
        summarize "$first" "$bars"
    done
done
cat "$summaries"
