# Sourced by the scripts that drive the real program: waiting for lines of
# its output ($log, of the process $pid), and failing with that output shown.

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
