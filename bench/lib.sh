# Shared by the benchmark scripts: a scratch copy of the installation root,
# the virtual radio on a pseudo-terminal, and simple statistics.
# Expects: $build (the build directory). Provides: $programs, $work, $root.

programs=$build/root/V310
work=$(mktemp -d)
root=$work/root
radio_pid=
bench_cleanup() {
    if [[ -n $radio_pid ]]; then kill "$radio_pid" 2>/dev/null || true; wait "$radio_pid" 2>/dev/null || true; fi
    if [[ -n ${KEEP_LOGS:-} ]]; then mkdir -p "$KEEP_LOGS"; cp "$work"/*.log "$KEEP_LOGS"/ 2>/dev/null || true; fi
    rm -rf "$work"
}
trap bench_cleanup EXIT

# The user's data (the history of transfers) stays in the scratch folder too.
export XDG_DATA_HOME=$work/data

# A copy of the installation root, so that the settings of the build stay untouched.
mkdir -p "$root"
cp -r "$build/root/." "$root/"

# start_radio LOG [options...]: sets radio_pid and device.
start_radio() {
    local log=$1
    shift
    : >"$work/radio.out"
    "$programs/zt640hn-radio" --pty --log "$log" "$@" >"$work/radio.out" &
    radio_pid=$!
    for _ in $(seq 200); do
        [[ -s $work/radio.out ]] && break
        sleep 0.02
    done
    device=$(head -n1 "$work/radio.out")
    [[ -n $device ]] || { echo "the virtual radio did not start" >&2; exit 1; }
}

stop_radio() {
    kill "$radio_pid"
    wait "$radio_pid" 2>/dev/null || true
    radio_pid=
}

cli() { "$programs/zt640hn-cli" --root "$root" --no-search "$@"; }

# Seconds since the epoch, without starting a process.
now() { echo "${EPOCHREALTIME/,/.}"; }

# median/percentile of numbers on standard input, one a line.
median() { sort -g | awk '{ a[NR] = $1 } END { if (NR) print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
percentile() { sort -g | awk -v p="$1" '{ a[NR] = $1 } END { if (NR) { i = int(NR * p / 100 + 0.999999); if (i < 1) i = 1; print a[i] } }'; }

# verdict VALUE GOAL: "ok" when VALUE <= GOAL, else "MISSED".
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "ok" : "MISSED") }'; }
