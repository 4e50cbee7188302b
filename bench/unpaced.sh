#!/usr/bin/env bash
# A read-all and a write-all over a pseudo-terminal with no pacing, so that
# what is left is the programs' own time:
#
#   turnaround  from the last byte of a reply leaving the radio to the first
#               byte of the next frame arriving there, from the radio's frame
#               log (microsecond timestamps), over every exchange of a
#               read-all and a write-all: median and 99th percentile
#               (goal: median < 0.5 ms)
#   whole       the whole command line program, start to exit, median of
#               RUNS runs (default 5) (goal: < 1 s each); peak memory from
#               /usr/bin/time
#
# Usage: bench/unpaced.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-5}
. "$(dirname "$0")/lib.sh"

cli new -o "$work/start.dat"
for kind in read write; do
    : >"$work/$kind.times"
    : >"$work/$kind.turnaround"
    for i in $(seq "$runs"); do
        start_radio "$work/$kind-$i.log" --memory "$work/memory.bin"
        t0=$(now)
        if [[ $kind == read ]]; then
            /usr/bin/time -f %M -o "$work/rss" "$programs/zt640hn-cli" --root "$root" --no-search --port "$device" read -o "$work/radio.dat"
        else
            /usr/bin/time -f %M -o "$work/rss" "$programs/zt640hn-cli" --root "$root" --no-search --port "$device" write "$work/start.dat"
        fi >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
        t1=$(now)
        stop_radio
        echo "$t0 $t1 $(tail -n1 "$work/rss")" | awk '{ printf "%.4f %d\n", $2 - $1, $3 }' >>"$work/$kind.times"
        # TX is logged once the reply's last byte is written, RX at the
        # arrival of the frame's first byte.
        awk '$2 == "RX" && prev != "" { print $1 - prev } $2 == "TX" { prev = $1 }' "$work/$kind-$i.log" >>"$work/$kind.turnaround"
    done
    whole=$(cut -d' ' -f1 "$work/$kind.times" | median)
    rss=$(cut -d' ' -f2 "$work/$kind.times" | median)
    med=$(median <"$work/$kind.turnaround")
    p99=$(percentile 99 <"$work/$kind.turnaround")
    printf '%-6s whole %.3f s (goal < 1 s: %s)  peak %.0f KB  turnaround median %.0f us  p99 %d us over %d exchanges\n' \
        "$kind" "$whole" "$(verdict "$whole" 0.999999)" "$rss" "$med" "$p99" "$(wc -l <"$work/$kind.turnaround")"
done
cat "$work/read.turnaround" "$work/write.turnaround" >"$work/all.turnaround"
med=$(median <"$work/all.turnaround")
p99=$(percentile 99 <"$work/all.turnaround")
printf 'turnaround (read and write) median %.0f us (goal < 500 us: %s)  p99 %d us\n' "$med" "$(verdict "$med" 499.999)" "$p99"
