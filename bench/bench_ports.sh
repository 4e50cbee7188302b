#!/usr/bin/env bash
# The dealer's bench against queues of virtual radios paced at 9600 baud.
#
#   per radio   what the bench takes for a radio (from its answer to the probe
#               to its end: information read, backup, write, verify) against
#               the wire time of those exchanges, counted from the radios'
#               frame logs (goal: <= 1.02)
#   ports       one bench run with 1, 2 and 4 ports, RADIOS radios queued on
#               each: the run with several ports against the run with one
#               (goal: within 5 %)
#
# Usage: bench/bench_ports.sh [BUILD_DIR]     RADIOS (default 2) radios a port
set -euo pipefail
build=${1:-build-bench}
radios=${RADIOS:-2}
. "$(dirname "$0")/lib.sh"

pids=()
stop_queues() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    pids=()
}
trap 'stop_queues; bench_cleanup' EXIT

# exchange_bytes LOG: the bytes of every session but the probes (a session
# runs from "PROGRAM" to the next; a probe is "PROGRAM", 02, 'E').
exchange_bytes() {
    awk '
        function close_session() { if (n && !(rx == 3 && third == "45")) total += bytes; n = 0; bytes = 0; rx = 0; third = "" }
        $2 == "RX" && $3 == "50" && $4 == "52" { close_session() }
        { n++; bytes += NF - 2; if ($2 == "RX") { rx++; if (rx == 3) third = $3 } }
        END { close_session(); print total + 0 }' "$1"
}

cli new -o "$work/start.dat"
declare -A took
for ports in 1 2 4; do
    stop_queues
    args=()
    for i in $(seq "$ports"); do
        : >"$work/q$i.out"
        "$programs/zt640hn-radio" --pty --baud 9600 --radios "$radios" --serial "SIM-$i-000001" \
            --log "$work/q$ports-$i.log" >"$work/q$i.out" &
        pids+=($!)
        for _ in $(seq 200); do [[ -s $work/q$i.out ]] && break; sleep 0.02; done
        args+=(--port "$(head -n1 "$work/q$i.out")")
    done
    t0=$(now)
    cli --json --quiet bench "$work/start.dat" "${args[@]}" --count $((ports * radios)) >"$work/bench$ports.json" ||
        { echo "the bench failed with $ports ports" >&2; cat "$work/bench$ports.json" >&2; exit 1; }
    t1=$(now)
    took[$ports]=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    seconds=$(grep -o '"seconds":[0-9.]*' "$work/bench$ports.json" | cut -d: -f2 | awk '{ s += $1 } END { print s }')
    bytes=0
    for i in $(seq "$ports"); do bytes=$((bytes + $(exchange_bytes "$work/q$ports-$i.log"))); done
    ratio=$(awk -v s="$seconds" -v b="$bytes" 'BEGIN { printf "%.4f", s / (b * 10 / 9600) }')
    printf 'ports %d: %d radios in %s s; per radio: bench %s s against wire %s s: %s (goal <= 1.02: %s)\n' \
        "$ports" $((ports * radios)) "${took[$ports]}" "$seconds" \
        "$(awk -v b="$bytes" 'BEGIN { printf "%.3f", b * 10 / 9600 }')" "$ratio" "$(verdict "$ratio" 1.02)"
done
for ports in 2 4; do
    r=$(awk -v a="${took[$ports]}" -v b="${took[1]}" 'BEGIN { printf "%.4f", a / b }')
    printf '%d ports against 1: %s (goal <= 1.05: %s)\n' "$ports" "$r" "$(verdict "$r" 1.05)"
done
