#!/bin/sh
# Builds the benchmarks in a Release tree and prints the performance table:
# search and details latency against their bare SQL and a text scan,
# start-up to the first frame, memory over 10,000 requests, the database
# build and fast typing, each with its target; then handwriting recognition
# (quality and the wait from pen-up to candidates), word-to-word navigation
# and the reader.
# Usage: tools/run-bench.sh [build-dir] [plumblossom-bench options]
# (e.g. --only=search,details, --requests=N, --verbose; see bench/README.md)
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
# The application is measured from outside, so it is built too when it exists.
TARGETS="plumblossom-bench plumblossom-bench-speech plumblossom-bench-strokes plumblossom-bench-handwriting
    plumblossom-bench-study plumblossom-details-bench
    plumblossom-navigation-bench plumblossom-bench-reader"
HELP=$(cmake --build "$BUILD" --target help)
if printf '%s\n' "$HELP" | grep -q '^\.\.\. plumblossom$'; then
    TARGETS="$TARGETS plumblossom"
fi
for target in $TARGETS; do
    build cmake --build "$BUILD" -j"$(nproc)" --target "$target"
done
"$BUILD/bench/plumblossom-bench" "$@"
# Speech latency, the stroke-order animation, handwriting and the flashcards, each a program of its own.
"$BUILD/bench/speech/plumblossom-bench-speech"
"$BUILD/bench/strokes/plumblossom-bench-strokes"
"$BUILD/bench/handwriting/plumblossom-bench-handwriting"
"$BUILD/bench/study/plumblossom-bench-study"
# The word page: details engine against its statements, extras, tap to page.
"$BUILD/bench/details/plumblossom-details-bench"
# Word-to-word navigation in the real scene.
"$BUILD/bench/navigation/plumblossom-navigation-bench"
# The reader on 100,000 characters: first screen, scrolling, a click on a word, memory, splitting.
"$BUILD/bench/reader/plumblossom-bench-reader"
