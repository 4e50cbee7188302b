#!/usr/bin/env bash
# A history that scales: a shop's history of ENTRIES entries (default
# 100000, some three years of a shop that records 30,000 a year, every read
# and write with its image), in a SQLite file and in a local PostgreSQL
# server (started here in a scratch folder, a Unix socket and no TCP port):
#
#   list     `zt640hn-cli history --limit 0` (every entry, text), whole
#            command, against the database's own client running the query
#            the command lists with (sqlite3, psql), output to /dev/null, the
#            two taking turns, median of RUNS runs (default 5): time ratio
#            (goal <= 2) and the command's peak memory (goal <= 50 MiB), the
#            latter also at a tenth of the entries, so that it shows flat in
#            the number of entries
#   json     the same with --json (every field of every entry, one object),
#            for reference
#   window   the History window opened on it, offscreen, from making the
#            window to its entries' first paint, median of RUNS (goal < 1 s)
#
# Usage: bench/history_list.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-5}
entries=${ENTRIES:-100000}
. "$(dirname "$0")/lib.sh"
fill_program=$build/bench/history_window_bench
[[ -x $fill_program ]] || { echo "no $fill_program: build the target history_window_bench" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# --- a local PostgreSQL server, as the tests start one ---------------------------
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[[ -x $pg_bin/initdb ]] || { echo "no PostgreSQL server binaries (tools/setup installs postgresql)" >&2; exit 1; }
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

declare -A url=([sqlite]="sqlite:$work/history.sqlite" [postgresql]="postgresql://zt@/history?host=$pg")
stores=(sqlite postgresql)
# The query `history` lists every entry's line with (history/history_lists_qt.cpp,
# eachEntry of Lines with no filter), as the databases' own clients run it.
list_sql="SELECT id, time, operation, result, serial, port, file FROM transfers WHERE 1 = 1 ORDER BY time DESC, id DESC"

# measured NAME COMMAND...: appends "seconds peak-KB" of one run to $work/NAME.
measured() {
    local name=$1 t0 t1
    shift
    t0=$(now)
    /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
        { echo "$name failed: $(cat "$work/err")" >&2; exit 1; }
    t1=$(now)
    echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') $(tail -n1 "$work/time")" >>"$work/$name"
}
# The database's own client running the query, as a command.
reference() {
    if [[ $1 == sqlite ]]; then ref=(sqlite3 "$work/history.sqlite" "$list_sql")
    else ref=(psql -h "$pg" -U zt -d history -X -A -t -q -c "$list_sql"); fi
}
column() { cut -d' ' -f"$1" "$work/$2" | median; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# measure_list ENTRIES: every store, ours and the reference taking turns.
measure_list() {
    local label=$1 store
    for store in "${stores[@]}"; do
        : >"$work/$store-text"; : >"$work/$store-json"; : >"$work/$store-ref"
        # One run not counted, so that every counted run finds the pages cached alike.
        cli --history "${url[$store]}" history --limit 0 >/dev/null
        for _ in $(seq "$runs"); do
            measured "$store-text" "$programs/zt640hn-cli" --root "$root" --history "${url[$store]}" history --limit 0
            reference "$store"
            measured "$store-ref" "${ref[@]}"
            measured "$store-json" "$programs/zt640hn-cli" --root "$root" --json --history "${url[$store]}" history
        done
        local text ref json text_kb json_kb ref_kb ratio goal client=psql
        [[ $store == sqlite ]] && client=sqlite3
        text=$(column 1 "$store-text"); ref=$(column 1 "$store-ref"); json=$(column 1 "$store-json")
        text_kb=$(column 2 "$store-text"); json_kb=$(column 2 "$store-json"); ref_kb=$(column 2 "$store-ref")
        ratio=$(awk -v a="$text" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
        # The time is judged over the whole history; a tenth of it shows the memory flat.
        goal=""
        [[ $label == "$entries" ]] && goal=" (goal <= 2: $(verdict "$ratio" 2))"
        printf '%-10s %7s entries  history %.3f s, peak %.1f MiB (goal <= 50: %s)  %s %.3f s, peak %.1f MiB  ratio %s%s  json %.3f s, peak %.1f MiB  [median of %d]\n' \
            "$store" "$label" "$text" "$(mib "$text_kb")" "$(verdict "$text_kb" $((50 * 1024)))" "$client" "$ref" \
            "$(mib "$ref_kb")" "$ratio" "$goal" "$json" "$(mib "$json_kb")" "$runs"
    done
}

tenth=$((entries / 10))
t0=$(now)
for store in "${stores[@]}"; do "$fill_program" fill "${url[$store]}" 0 "$tenth"; done
measure_list "$tenth"
for store in "${stores[@]}"; do "$fill_program" fill "${url[$store]}" "$tenth" "$entries"; done
echo "(filled both stores with $entries entries in $(awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.0f", b - a }') s;" \
    "SQLite file $(du -m "$work/history.sqlite" | cut -f1) MB)"
measure_list "$entries"

for store in "${stores[@]}"; do
    : >"$work/$store-window"
    "$fill_program" open "${url[$store]}" >/dev/null 2>&1 # not counted
    for _ in $(seq "$runs"); do
        "$fill_program" open "${url[$store]}" 2>/dev/null | awk '/^opened/ { print $2 }' >>"$work/$store-window"
    done
    ms=$(median <"$work/$store-window")
    printf '%-10s window opened on %s entries in %.1f ms (goal < 1000 ms: %s)  [median of %d: %s]\n' "$store" \
        "$entries" "$ms" "$(verdict "$ms" 999.999)" "$runs" "$(tr '\n' ' ' <"$work/$store-window" | sed 's/ $//')"
done
