#!/usr/bin/env bash
# What recording a transfer in the history costs: a read-all and a write-all
# against the virtual radio paced at 9600 baud, with the history off, in the
# user's SQLite file and in a local PostgreSQL server (started here in a
# scratch folder, a Unix socket and no TCP port), side by side.
#
#   paced      the whole command at 9600 baud, median of RUNS runs (default
#              3) of each store, the stores taking turns within each run
#   added      what recording adds to the whole command, measured without
#              pacing (so that the line's own time does not drown it): the
#              median of UNPACED runs (default 15) with the store, less the
#              median with the history off; as a share of the paced
#              transfer with the history off (goal: < 1 %)
#
# Usage: bench/history.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-3}
unpaced=${UNPACED:-15}
. "$(dirname "$0")/lib.sh"

# --- a local PostgreSQL server, as the tests start one ---------------------------
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[[ -x $pg_bin/initdb ]] || { echo "no PostgreSQL server binaries (tools/setup installs postgresql)" >&2; exit 1; }
# A folder of its own: the scratch folder is closed to the server's user.
pg=$(mktemp -d)
as_server=()
if [[ $(id -u) == 0 ]]; then
    chown nobody "$pg"
    as_server=(runuser -u nobody --)
fi
(cd "$pg" && "${as_server[@]}" "$pg_bin/initdb" -D "$pg/data" -U zt -A trust -E UTF8 --no-sync >/dev/null)
(cd "$pg" && "${as_server[@]}" "$pg_bin/pg_ctl" -D "$pg/data" -l "$pg/log" -w -t 60 \
    -o "-k $pg -c listen_addresses=" start >/dev/null)
stop_server() { (cd "$pg" && "${as_server[@]}" "$pg_bin/pg_ctl" -D "$pg/data" -m fast -w stop >/dev/null) || true; }
trap 'stop_server; rm -rf "$pg"; bench_cleanup' EXIT
(cd "$pg" && "${as_server[@]}" "$pg_bin/createdb" -h "$pg" -U zt history)

declare -A url=([off]=off [sqlite]="sqlite:$work/history.sqlite" [postgresql]="postgresql://zt@/history?host=$pg")
stores=(off sqlite postgresql)

# timed KIND STORE [radio options...]: seconds of the whole command.
timed() {
    local kind=$1 store=$2
    shift 2
    start_radio "$work/radio.log" --memory "$work/memory.bin" "$@"
    local t0 t1
    t0=$(now)
    if [[ $kind == read ]]; then cli --history "${url[$store]}" --port "$device" read -o "$work/radio.dat"
    else cli --history "${url[$store]}" --port "$device" write "$work/start.dat"; fi >/dev/null 2>"$work/err" ||
        { cat "$work/err" >&2; exit 1; }
    t1=$(now)
    stop_radio
    grep -q 'history' "$work/err" && { echo "the history did not take the entry: $(cat "$work/err")" >&2; exit 1; }
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }'
}

cli new -o "$work/start.dat"
for kind in read write; do
    for store in "${stores[@]}"; do : >"$work/$kind-$store.paced"; : >"$work/$kind-$store.unpaced"; done
    for i in $(seq "$runs"); do
        for store in "${stores[@]}"; do timed "$kind" "$store" --baud 9600 >>"$work/$kind-$store.paced"; done
    done
    for i in $(seq "$unpaced"); do
        for store in "${stores[@]}"; do timed "$kind" "$store" >>"$work/$kind-$store.unpaced"; done
    done
    off_paced=$(median <"$work/$kind-off.paced")
    off_unpaced=$(median <"$work/$kind-off.unpaced")
    line=$(printf '%-6s paced: off %.3f s' "$kind" "$off_paced")
    added=""
    for store in sqlite postgresql; do
        paced=$(median <"$work/$kind-$store.paced")
        line+=$(awk -v p="$paced" -v o="$off_paced" -v s="$store" 'BEGIN { printf "  %s %.3f s (%+.2f%%)", s, p, (p / o - 1) * 100 }')
        ms=$(awk -v u="$(median <"$work/$kind-$store.unpaced")" -v o="$off_unpaced" 'BEGIN { printf "%.1f", (u - o) * 1000 }')
        share=$(awk -v ms="$ms" -v o="$off_paced" 'BEGIN { printf "%.3f", ms / 1000 / o * 100 }')
        added+=$(printf '  %s %s ms = %s%% (goal < 1%%: %s)' "$store" "$ms" "$share" "$(verdict "$share" 0.999999)")
    done
    echo "$line  [median of $runs]"
    printf '%-6s recording adds:%s  [unpaced, median of %d; off %.1f ms]\n' "$kind" "$added" "$unpaced" \
        "$(awk -v o="$off_unpaced" 'BEGIN { print o * 1000 }')"
done
