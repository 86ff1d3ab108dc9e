# Sourced by the scripts that drive the real program: waiting for lines of
# its output ($log, of the process $pid), failing with that output shown,
# and finding its window.

fail() {
    echo "FAIL: $*"
    echo "--- program output ---"
    cat "$log"
    exit 1
}

# Waits up to 30 s for a line matching the pattern in the program's output.
wait_for() {
    for _ in $(seq 300); do
        grep -Eq "$1" "$log" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for: $1"
        sleep 0.1
    done
    fail "timed out waiting for: $1"
}

# Sets $wid to the program's window and focuses it. xdotool gives up when a
# window it is looking at goes away mid-search (a short-lived helper window
# at start-up), so search again until it answers.
focus_window() {
    wid=
    for _ in $(seq 60); do
        wid=$(xdotool search --onlyvisible --name '^Plum Blossom$' 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        sleep 0.5
    done
    [ -n "$wid" ] || fail "no window"
    xdotool windowfocus --sync "$wid"
}
