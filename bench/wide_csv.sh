#!/usr/bin/env bash
# A channel list with a very wide header: import-csv of a header of 200,000
# columns against one of 20,000, median of RUNS runs (default 5). The work
# must grow with the width alone: ten times the columns, about ten times the
# time (goal: ratio < 15; a quadratic reader would be near 100).
#
# Usage: bench/wide_csv.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-5}
. "$(dirname "$0")/lib.sh"

cli new -o "$work/doc.dat"
for columns in 20000 200000; do
    awk -v n="$columns" 'BEGIN { h = "Location,Frequency"; r = "1,28.015"
                                 for (i = 0; i < n; i++) { h = h ",c" i; r = r "," }
                                 printf "%s\r\n%s\r\n", h, r }' >"$work/wide$columns.csv"
    : >"$work/times$columns"
    for _ in $(seq "$runs"); do
        t0=$(now)
        cli import-csv "$work/wide$columns.csv" --into "$work/doc.dat" -o "$work/out.dat" 2>/dev/null
        t1=$(now)
        awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }' >>"$work/times$columns"
    done
done
narrow=$(median <"$work/times20000")
wide=$(median <"$work/times200000")
ratio=$(awk -v a="$wide" -v b="$narrow" 'BEGIN { printf "%.2f", a / b }')
printf 'import-csv 200,000 columns %.3f s, 20,000 columns %.3f s: ratio %s (goal < 15: %s)\n' \
    "$wide" "$narrow" "$ratio" "$(verdict "$ratio" 15)"
