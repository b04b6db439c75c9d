#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
tools/check-layers
# The hook tables below the windows take no more windows than before.
tools/check-window-slots
tools/check-memory
tools/check-format
build=build-test
# Line tables are all the sanitizers' reports need: full debug information
# costs a third more of the build. No test runs a benchmark: the benchmarks
# are built where they are timed, in an optimised tree.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORLA_SANITIZE=ON -DVORLA_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DVORLA_UNITY_TESTS=ON -DVORLA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
# The built libraries use only the layers below them, as the includes do.
tools/check-links "$build"
# Calls between the libraries' members form no larger cycle than before.
tools/check-cycles "$build"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan-suppressions.txt
# A test of the windows fails, not skips, when no X server can be had.
export VORLA_REQUIRE_X=1
tools/run-ctest "$build"
