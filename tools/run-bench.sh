#!/bin/sh
# Builds the benchmarks in a Release tree and prints the performance table:
# search latency against its bare SQL and a text scan,
# start-up to the first frame, memory over 10,000 requests, the database
# build and fast typing, each with its target; then speech, the stroke
# animation, handwriting recognition (quality and the wait from pen-up to
# candidates), the flashcards, the word page, word-to-word navigation, the
# reader and text in pictures. The programs that run the real scene end with
# status 1 if the QML engine warned about it.
# Usage: tools/run-bench.sh [build-dir] [plumblossom-bench options]
# (e.g. --only=search, --requests=N, --verbose; see bench/README.md)
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build-bench}"
[ $# -gt 0 ] && shift

LOG="$BUILD/bench-build.log"
mkdir -p "$BUILD"
build() {
    if ! "$@" >>"$LOG" 2>&1; then
        tail -n 30 "$LOG"
        echo "build failed; the whole log is $LOG" >&2
        exit 1
    fi
}
: >"$LOG"
echo "building in $BUILD (Release)..."
build cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release
TARGETS="plumblossom-bench plumblossom-bench-speech plumblossom-bench-strokes plumblossom-bench-handwriting
    plumblossom-bench-study plumblossom-details-bench
    plumblossom-navigation-bench"
HELP=$(cmake --build "$BUILD" --target help)
has_target() { printf '%s\n' "$HELP" | grep -q "^\.\.\. $1\$"; }
# The application is measured from outside; the reader and text recognition
# are left out of builds without them.
for optional in plumblossom plumblossom-bench-reader plumblossom-bench-pictures; do
    if has_target "$optional"; then
        TARGETS="$TARGETS $optional"
    fi
done
for target in $TARGETS; do
    build cmake --build "$BUILD" -j"$(nproc)" --target "$target"
done
# Each program runs even when one before it failed (a scene that warned);
# the script ends with status 1 then, naming them.
FAILED=
run() {
    "$@" || FAILED="$FAILED $(basename "$1")"
}
run "$BUILD/bench/plumblossom-bench" "$@"
# Speech latency, the stroke-order animation, handwriting and the flashcards, each a program of its own.
run "$BUILD/bench/speech/plumblossom-bench-speech"
run "$BUILD/bench/strokes/plumblossom-bench-strokes"
run "$BUILD/bench/handwriting/plumblossom-bench-handwriting"
run "$BUILD/bench/study/plumblossom-bench-study"
# The word page: details engine against its statements, extras, tap to page.
run "$BUILD/bench/details/plumblossom-details-bench"
# Word-to-word navigation in the real scene.
run "$BUILD/bench/navigation/plumblossom-navigation-bench"
# The reader on a long text, and text recognition in pictures.
if has_target plumblossom-bench-reader; then
    run "$BUILD/bench/reader/plumblossom-bench-reader"
fi
if has_target plumblossom-bench-pictures; then
    run "$BUILD/bench/pictures/plumblossom-bench-pictures"
fi
if [ -n "$FAILED" ]; then
    echo "failed:$FAILED" >&2
    exit 1
fi
