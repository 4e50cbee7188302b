#!/usr/bin/env bash
# Writing only what differs, against virtual radios paced at 9600 baud: a club
# file of 28 channels on a factory radio.
#
#   bench       the bench's time for one radio, today's sequence (backup, the
#               whole write, the whole read-back: --write-whole) against
#               backup + what differs + the whole read-back (goal <= 0.70)
#               and backup + what differs + the written blocks read back
#               (--verify-written, goal <= 0.45)
#   holds       a radio that holds the file already (goal <= 0.35 of today's)
#   write       write --changed-only --verify against write --verify (goal <= 0.65)
#
# Usage: bench/write_changes.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build-bench}
. "$(dirname "$0")/lib.sh"

# The club file: 28 channels over groups A and B.
{
    echo "Location,Frequency,Group,Channel"
    for i in $(seq 0 27); do
        group=$([[ $i -lt 14 ]] && echo A || echo B)
        printf '%d,%s,%s,%d\n' $((i + 1)) "$(awk -v i="$i" 'BEGIN { printf "%.6f", 28.305 + i * 0.02 }')" "$group" $((i % 14 + 1))
    done
} >"$work/club.csv"
cli --quiet new -o "$work/club.dat"
cli --quiet import-csv "$work/club.csv" --into "$work/club.dat" >/dev/null

# bench_seconds [bench options...]: the bench's seconds for one radio on a fresh factory radio.
bench_seconds() {
    start_radio "$work/radio.log" --baud 9600 "${radio_options[@]}"
    cli --json --quiet bench "$work/club.dat" --port "$device" --count 1 "$@" >"$work/bench.json" ||
        { echo "the bench failed: $*" >&2; cat "$work/bench.json" >&2; exit 1; }
    stop_radio
    grep -o '"seconds":[0-9.]*' "$work/bench.json" | cut -d: -f2
}
# write_seconds [write options...]: the whole command, on a fresh factory radio.
write_seconds() {
    start_radio "$work/radio.log" --baud 9600
    local t0 t1
    t0=$(now)
    cli --quiet --verify --port "$device" write "$@" "$work/club.dat" >/dev/null
    t1=$(now)
    stop_radio
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

radio_options=()
today=$(bench_seconds --write-whole)
changes=$(bench_seconds)
written=$(bench_seconds --verify-written)

# A radio that holds the file: written once (unpaced), then benched at 9600 baud.
start_radio "$work/prep.log" --memory "$work/held.img"
cli --quiet --port "$device" write "$work/club.dat" >/dev/null
stop_radio
radio_options=(--memory "$work/held.img")
holds=$(bench_seconds)
radio_options=()

whole_write=$(write_seconds)
changed_write=$(write_seconds --changed-only)

printf 'bench, per radio: today %s s, what differs + whole read-back %s s: %s (goal <= 0.70: %s)\n' \
    "$today" "$changes" "$(ratio "$changes" "$today")" "$(verdict "$(ratio "$changes" "$today")" 0.70)"
printf 'bench, per radio: what differs + written blocks read back %s s: %s (goal <= 0.45: %s)\n' \
    "$written" "$(ratio "$written" "$today")" "$(verdict "$(ratio "$written" "$today")" 0.45)"
printf 'bench, a radio that holds the file: %s s: %s (goal <= 0.35: %s)\n' \
    "$holds" "$(ratio "$holds" "$today")" "$(verdict "$(ratio "$holds" "$today")" 0.35)"
printf 'write --verify %s s, write --changed-only --verify %s s: %s (goal <= 0.65: %s)\n' \
    "$whole_write" "$changed_write" "$(ratio "$changed_write" "$whole_write")" \
    "$(verdict "$(ratio "$changed_write" "$whole_write")" 0.65)"
