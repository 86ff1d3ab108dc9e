#!/bin/sh
# Builds the libFuzzer targets in build-fuzz (clang-14, ASan + UBSan) and
# fuzzes each for a while, starting from the seed corpus in tests/fuzz/corpus.
# Usage: tools/run-fuzz.sh [SECONDS-PER-TARGET | --smoke] [TARGET...]
#   default 60 s per target; --smoke runs 5 s each, for CI.
# Crashes are written to build-fuzz/artifacts/; the script then fails.
set -e
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD=build-fuzz
SECONDS_PER_TARGET=60
case "$1" in
--smoke) SECONDS_PER_TARGET=5; shift ;;
[0-9]*) SECONDS_PER_TARGET="$1"; shift ;;
esac
# Every target in tests/fuzz unless some are named: fuzz_NAME.cpp is target
# NAME, with its seeds in tests/fuzz/corpus/NAME and, if there is one, its
# dictionary in tests/fuzz/NAME.dict. A new target needs nothing here.
if [ $# -gt 0 ]; then
    TARGETS="$*"
else
    TARGETS=""
    for source in tests/fuzz/fuzz_*.cpp; do
        name=${source##*/fuzz_}
        TARGETS="$TARGETS ${name%.cpp}"
    done
fi
echo "fuzz targets:$TARGETS"

mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DPLUMBLOSSOM_FUZZ=ON -DPLUMBLOSSOM_BENCH=OFF \
    -DPLUMBLOSSOM_SANITIZE=fuzzer-no-link,address,undefined \
    -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=undefined" >"$BUILD/configure.log" 2>&1 \
    || { cat "$BUILD/configure.log"; exit 1; }
BINARIES=""
for t in $TARGETS; do BINARIES="$BINARIES fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build "$BUILD" -j"$(nproc)" --target $BINARIES

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$BUILD/artifacts"

failed=""
summary=""
for t in $TARGETS; do
    work="$BUILD/corpus/$t"
    mkdir -p "$work"
    seeds="$ROOT/tests/fuzz/corpus/$t"
    [ -d "$seeds" ] || seeds=""
    dict=""
    [ -f "$ROOT/tests/fuzz/$t.dict" ] && dict="-dict=$ROOT/tests/fuzz/$t.dict"
    # Extra libFuzzer flags of one target (fuzz_NAME's in tests/fuzz/NAME.options).
    options=""
    [ -f "$ROOT/tests/fuzz/$t.options" ] && options=$(cat "$ROOT/tests/fuzz/$t.options")
    log="$BUILD/fuzz_$t.log"
    start=$(date +%s)
    # New inputs go to the work corpus; the committed seeds stay as they are.
    # shellcheck disable=SC2086
    if "$BUILD/tests/fuzz/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 \
        -timeout=30 -artifact_prefix="$BUILD/artifacts/$t-" $dict $options \
        "$work" $seeds >"$log" 2>&1; then
        result=ok
    else
        result=FAILED
        failed="$failed $t"
        tail -n 60 "$log"
    fi
    took=$(( $(date +%s) - start ))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    line=$(printf '%-10s %-6s %4ss %10s execs %8s/s' "$t" "$result" "$took" "${runs:-?}" "${rate:-?}")
    echo "$line"
    summary="$summary$line
"
done

echo
echo "fuzz summary ($SECONDS_PER_TARGET s per target):"
printf '%s' "$summary"
total=$(echo "$TARGETS" | wc -w)
crashed=$(echo "$failed" | wc -w)
echo "fuzz: $((total - crashed)) passed, $crashed failed"
if [ -n "$failed" ]; then
    echo "fuzz: crashes in:$failed (inputs in $BUILD/artifacts/)" >&2
    exit 1
fi
