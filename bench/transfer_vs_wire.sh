#!/usr/bin/env bash
# Read-all and write-all against the virtual radio paced at 9600 baud, each
# timed against the time its bytes need on the wire (10 bits a byte, both
# directions one after the other). Prints one line per transfer:
#   read   wire 9.375 s   run 9.41 s (ratio 1.004)   exchange 9.39 s (ratio 1.002)
# "run" is the whole command line program, start-up included; "exchange" is
# the first frame received to the last reply sent, from the radio's log;
# "programmer" is the wire time plus only the programmer's own reaction
# times (end of a reply to the start of the next frame), leaving out the
# virtual radio's.
# Usage: bench/transfer_vs_wire.sh [BUILD_DIR]
set -euo pipefail

build=${1:-build}
programs=$build/root/V310
work=$(mktemp -d)
radio_pid=
cleanup() {
    if [[ -n $radio_pid ]]; then kill "$radio_pid" 2>/dev/null || true; wait "$radio_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
[[ -n ${KEEP_LOGS:-} ]] && trap "cp $work/*.log $KEEP_LOGS/; cleanup" EXIT

mkdir -p "$work/root/language" "$work/root/V310"
cp "$build/root/Version.ini" "$work/root/"
[[ -f $build/root/language/mysetup.ini ]] && cp "$build/root/language/mysetup.ini" "$work/root/language/"
cp -r "$build/root/V310/Init" "$work/root/V310/"

start_radio() { # $1: log file; sets radio_pid and device
    : >"$work/radio.out"
    ${RADIO_PREFIX:-} "$programs/zt640hn-radio" --pty --baud 9600 --log "$1" >"$work/radio.out" &
    radio_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/radio.out ]] && break
        sleep 0.05
    done
    device=$(head -n1 "$work/radio.out")
}

stop_radio() {
    kill "$radio_pid"
    wait "$radio_pid" 2>/dev/null || true
    radio_pid=
}

now() { date +%s.%N; }

# $1 name, $2 log, $3 start, $4 end
report() {
    awk -v name="$1" -v t0="$3" -v t1="$4" '
        { bytes += NF - 2
          if (first == "") first = $1
          if ($2 == "RX" && prevDir == "TX") react += ($1 - prevTime) / 1e6
          prevDir = $2; prevTime = $1
          last = $1; lastBytes = NF - 2 }
        END {
          wire = bytes * 10 / 9600
          run = t1 - t0
          exchange = (last - first) / 1e6 + lastBytes * 10 / 9600
          printf "%-6s bytes %d   wire %.3f s   run %.3f s (ratio %.4f)   exchange %.3f s (ratio %.4f)   programmer ratio %.4f\n",
                 name, bytes, wire, run, run / wire, exchange, exchange / wire, (wire + react) / wire
        }' "$2"
}

cli=("$programs/zt640hn-cli" --root "$work/root" --quiet --no-search)

start_radio "$work/read.log"
t0=$(now)
"${cli[@]}" --port "$device" read -o "$work/radio.dat" >/dev/null
t1=$(now)
stop_radio
report read "$work/read.log" "$t0" "$t1"

start_radio "$work/write.log"
t0=$(now)
"${cli[@]}" --port "$device" write "$work/radio.dat" >/dev/null
t1=$(now)
stop_radio
report write "$work/write.log" "$t0" "$t1"
