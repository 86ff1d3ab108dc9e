#!/bin/sh
# Builds and tests under sanitizers:
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer (leaks included),
#               the whole ctest suite;
#   build-tsan  ThreadSanitizer, the tests that cross threads.
# Options come from the test registration (tests/CMakeLists.txt) and the
# suppression files in tests/sanitizers/. Usage: tools/run-sanitizers.sh [asan|tsan]...
set -e
cd "$(dirname "$0")/.."
JOBS="$(nproc)"
TSAN_TESTS='^(tst_dictdb|tst_qobjectlistmodel|tst_engineshutdown)$'
[ $# -eq 0 ] && set -- asan tsan

elapsed() { echo $(( $(date +%s) - $1 )); }

# Tests registered with pb_add_test get these from ctest; the same here for
# any other test and program a test starts.
SUPP="$(pwd)/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$SUPP/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$SUPP/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1"

for kind in "$@"; do
    start=$(date +%s)
    case "$kind" in
    asan)
        # Qt Quick draws in software here: Mesa unloads its GL driver at exit,
        # and memory only that driver still pointed to is then reported as
        # leaked from an unknown module, which no suppression can name.
        export QT_XCB_GL_INTEGRATION=none QT_QUICK_BACKEND=software
        # -fno-sanitize-recover: undefined behaviour fails the test at once.
        cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DPLUMBLOSSOM_SANITIZE=address,undefined -DPLUMBLOSSOM_BENCH=OFF \
            -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=undefined"
        cmake --build build-asan -j"$JOBS"
        ctest --test-dir build-asan --output-on-failure -j"$JOBS"
        ;;
    tsan)
        # Only what the thread tests need: the engine, the model, the fixture.
        cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DPLUMBLOSSOM_SANITIZE=thread -DPLUMBLOSSOM_BENCH=OFF
        cmake --build build-tsan -j"$JOBS" --target tst_dictdb tst_qobjectlistmodel tst_engineshutdown
        ctest --test-dir build-tsan --output-on-failure -j"$JOBS" -R "$TSAN_TESTS"
        ;;
    *)
        echo "usage: $0 [asan|tsan]..." >&2
        exit 2
        ;;
    esac
    echo "sanitizers: $kind build and tests took $(elapsed "$start") s"
done
