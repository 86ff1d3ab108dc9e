# Benchmarks: printed numbers, not tests, so nothing here is registered with
# ctest. tools/run-bench.sh builds and runs them in a Release tree.

# Measures the real application's start-up from outside: preloaded into
# bin/plumblossom, it reports when the first frame of the scene is shown.
add_library(pb_firstframe_probe SHARED firstframe_probe.cpp)
target_link_libraries(pb_firstframe_probe PRIVATE Qt6::Gui Qt6::Quick)
set_target_properties(pb_firstframe_probe PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

add_executable(plumblossom-bench
    bench_main.cpp
    benchcommon.cpp benchcommon.h
    search_bench.cpp
    ranked_search_bench.cpp
    startup_bench.cpp
    memory_bench.cpp
    database_bench.cpp
    typing_bench.cpp
    benchcases.cpp benchcases.h
    floorsql.cpp floorsql.h
    textscan.cpp textscan.h
    procstats.cpp procstats.h
    summary.cpp summary.h)
# Keep it out of bin/, which mirrors the installation.
set_target_properties(plumblossom-bench PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(plumblossom-bench PRIVATE pb_engine benchmark::benchmark Qt6::Core Qt6::Qml
    SQLite::SQLite3)
target_compile_definitions(plumblossom-bench PRIVATE
    PB_REAL_DB="${PLUMBLOSSOM_WORDS_DB}"
    PB_BUILD_DIR="${CMAKE_BINARY_DIR}"
    PB_DATA_DIR="${CMAKE_BINARY_DIR}/data"
    PB_BUILDDB="$<TARGET_FILE:plumblossom-builddb>"
    PB_PROBE_LIB="$<TARGET_FILE:pb_firstframe_probe>"
    PB_APP_BIN="${CMAKE_BINARY_DIR}/bin/plumblossom")
# The searches run over the full word database; the text scan reads the
# unpacked dictionary the database is built from.
add_dependencies(plumblossom-bench words_db pb_firstframe_probe plumblossom-builddb)
