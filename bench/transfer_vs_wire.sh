#!/usr/bin/env bash
# Read-all and write-all against the virtual radio paced at 9600 baud, each
# timed against the time its bytes need on the wire: every byte of the
# lockstep exchange, both directions one after the other, 10 bits a byte.
# The bytes are counted from the radio's frame log.
#
#   run        the whole command line program, start-up and saving included:
#              the figure judged (goal: run / wire <= 1.02)
#   exchange   the radio's first frame received to its last reply sent
#   programmer the wire time plus only the programmer's own reaction times
#              (end of a reply to the start of the next frame)
#
# Both transfers also run through a cable that echoes every byte (a
# half-duplex programming cable, the radio's echo fault): the echo comes back
# while the frame goes out, so the wire time is the same.
# Both transfers also run with --trace (every byte and event recorded into a
# file): recording must cost the wire nothing (the same goal).
# Each transfer runs RUNS times (default 5); the median ratio is reported.
# KINDS chooses which (default: all of read write read-echo write-echo
# read-trace write-trace).
# Usage: bench/transfer_vs_wire.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-5}
. "$(dirname "$0")/lib.sh"

# ratios LOG START END: prints "bytes wire run/wire exchange/wire programmer/wire"
ratios() {
    awk -v t0="$2" -v t1="$3" '
        { n = NF - 2; bytes += n
          if (first == "") first = $1
          if ($2 == "RX" && prevDir == "TX") react += ($1 - prevTime) / 1e6
          prevDir = $2; prevTime = $1; last = $1; lastBytes = n }
        END { wire = bytes * 10 / 9600
              exchange = (last - first) / 1e6 + lastBytes * 10 / 9600
              printf "%d %.3f %.4f %.4f %.4f\n", bytes, wire, (t1 - t0) / wire, exchange / wire, (wire + react) / wire }' "$1"
}

cli new -o "$work/start.dat"
for kind in ${KINDS:-read write read-echo write-echo read-trace write-trace}; do
    : >"$work/$kind.ratios"
    line=()
    [[ $kind == *-echo ]] && line=(--fault echo)
    trace=()
    for i in $(seq "$runs"); do
        start_radio "$work/$kind-$i.log" --baud 9600 --memory "$work/memory.bin" "${line[@]}"
        [[ $kind == *-trace ]] && trace=(--trace "$work/$kind-$i.trace")
        t0=$(now)
        if [[ $kind == read* ]]; then cli --port "$device" "${trace[@]}" read -o "$work/radio.dat" 2>"$work/err"
        else cli --port "$device" "${trace[@]}" write "$work/start.dat" 2>"$work/err"; fi >/dev/null || { cat "$work/err" >&2; exit 1; }
        t1=$(now)
        stop_radio
        ratios "$work/$kind-$i.log" "$t0" "$t1" >>"$work/$kind.ratios"
    done
    bytes=$(awk '{ print $1; exit }' "$work/$kind.ratios")
    wire=$(awk '{ print $2; exit }' "$work/$kind.ratios")
    run=$(cut -d' ' -f3 "$work/$kind.ratios" | median)
    exchange=$(cut -d' ' -f4 "$work/$kind.ratios" | median)
    programmer=$(cut -d' ' -f5 "$work/$kind.ratios" | median)
    printf '%-10s %5d bytes  wire %.3f s  run/wire %.4f (goal <= 1.02: %s)  exchange/wire %.4f  programmer/wire %.4f  [median of %d; run ratios: %s]\n' \
        "$kind" "$bytes" "$wire" "$run" "$(verdict "$run" 1.02)" "$exchange" "$programmer" "$runs" \
        "$(cut -d' ' -f3 "$work/$kind.ratios" | tr '\n' ' ' | sed 's/ $//')"
done
