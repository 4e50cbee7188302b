#!/usr/bin/env bash
# Start-up of the two programs, median of RUNS runs (default 7):
#
#   desktop  process start to the main window with the channel window
#            painted for the first time, offscreen (`--exit-after-first-paint`
#            prints the wall clock at that moment; the script reads the clock
#            just before starting the program) (goal < 300 ms), and its peak
#            memory, maximum resident set from /usr/bin/time (goal < 80 MB)
#   dump     the command line's `dump` of a data file, start to exit, and its
#            peak memory (the same goals)
#
# Usage: bench/startup.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-7}
. "$(dirname "$0")/lib.sh"

export QT_QPA_PLATFORM=offscreen
# One run not counted, so that every counted run finds the files cached alike.
"$programs/zt640hn" --root "$root" --exit-after-first-paint >/dev/null 2>&1
: >"$work/desktop"
for _ in $(seq "$runs"); do
    t0=$(now)
    /usr/bin/time -f %M -o "$work/rss" "$programs/zt640hn" --root "$root" --exit-after-first-paint >"$work/out" 2>/dev/null
    painted=$(awk '/^first paint at/ { print $4 }' "$work/out")
    [[ -n $painted ]] || { echo "the desktop program printed no first paint" >&2; exit 1; }
    echo "$t0 $painted $(tail -n1 "$work/rss")" | awk '{ printf "%.1f %d\n", ($2 - $1) * 1000, $3 }' >>"$work/desktop"
done
paint=$(cut -d' ' -f1 "$work/desktop" | median)
rss=$(cut -d' ' -f2 "$work/desktop" | median)
printf 'desktop first paint %.1f ms (goal < 300 ms: %s)  peak %.1f MB (goal < 80 MB: %s)  [runs: %s]\n' \
    "$paint" "$(verdict "$paint" 299.999)" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" \
    "$(verdict "$rss" $((80 * 1024 - 1)))" "$(cut -d' ' -f1 "$work/desktop" | tr '\n' ' ' | sed 's/ $//')"

cli new -o "$work/doc.dat"
: >"$work/dump"
for _ in $(seq "$runs"); do
    t0=$(now)
    /usr/bin/time -f %M -o "$work/rss" "$programs/zt640hn-cli" --root "$root" dump "$work/doc.dat" >/dev/null
    t1=$(now)
    echo "$t0 $t1 $(tail -n1 "$work/rss")" | awk '{ printf "%.1f %d\n", ($2 - $1) * 1000, $3 }' >>"$work/dump"
done
dump=$(cut -d' ' -f1 "$work/dump" | median)
rss=$(cut -d' ' -f2 "$work/dump" | median)
printf 'dump whole %.1f ms (goal < 300 ms: %s)  peak %.1f MB (goal < 80 MB: %s)\n' \
    "$dump" "$(verdict "$dump" 299.999)" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$(verdict "$rss" $((80 * 1024 - 1)))"
