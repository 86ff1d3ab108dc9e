#!/bin/sh
# Installs dependencies, builds everything (the word database included) and
# runs every test with ctest. Usage: tools/run-tests.sh [build-dir]
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"

tools/install-deps.sh
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"
