#!/bin/bash
# The real program in a virtual X server, ended by a signal right after a
# word was opened: for SIGTERM and SIGINT alike, the word is in History on
# disk afterwards (History writes opened words a moment later; a signal
# must not lose them), also when another program held the file as the word
# was to be written, and the program ends with status 0.
#
# usage: app_signals.sh PROGRAM WORDS_DB
# Exits 77 (skipped) when xvfb-run, xdotool or sqlite3 is missing.
set -u

program=$1
words_db=$2

skip() { echo "SKIP: $*"; exit 77; }

if [ "${PB_SIGNALS_INNER:-}" != 1 ]; then
    [ -x "$program" ] || skip "no program at $program"
    for tool in xvfb-run xdotool sqlite3; do
        command -v $tool >/dev/null || skip "$tool not installed (packages xvfb, xdotool, sqlite3)"
    done
    PB_SIGNALS_INNER=1 exec xvfb-run -a -s "-screen 0 600x900x24" bash "$0" "$@"
fi

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../app/program_log.sh"

# The last case: another program holds the settings file from before the
# word is written until after the signal. The word waits in memory, and the
# quit writes it once the file is free.
for signal in TERM INT TERM-LOCKED; do
    home=$work/$signal
    log=$work/$signal.log
    mkdir -p "$home"
    HOME=$home QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="plumblossom.*.info=true" \
        "$program" --words-db "$words_db" >"$log" 2>&1 &
    pid=$!
    wait_for "plumblossom.scene: ready"
    focus_window
    xdotool type --delay 60 "hao"
    wait_for 'results [1-9][0-9]* for "hao"'
    xdotool key Return
    wait_for "page detailsPage"
    db=$home/MyDocs/.plumblossom.settings.1.db
    holder=
    if [ "$signal" = TERM-LOCKED ]; then
        (echo ".timeout 5000"; echo "BEGIN EXCLUSIVE;"; sleep 3; echo "ROLLBACK;") | sqlite3 "$db" &
        holder=$!
        for _ in $(seq 100); do
            sqlite3 "$db" "SELECT count(*) FROM sqlite_master" >/dev/null 2>&1 || break
            sleep 0.05
        done
        sqlite3 "$db" "SELECT count(*) FROM sqlite_master" >/dev/null 2>&1 && fail "the file could not be locked"
        # History's moment passes: the word now waits for the file.
        sleep 1.2
    fi
    # At once: History holds the word back for a moment before writing it.
    kill -s "${signal%-LOCKED}" "$pid"
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "SIG$signal: status $status, not a clean quit"
    [ -n "$holder" ] && wait "$holder"
    rows=$(sqlite3 "$db" "SELECT count(*) FROM history")
    [ "$rows" = 1 ] || fail "SIG$signal: the opened word is not in History ($rows rows)"
    echo "SIG$signal: quit cleanly, the opened word kept"
done
