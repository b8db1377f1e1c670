#!/usr/bin/env bash
# Builds the tests of the modules that read files from outside (picture codec, markup, project and
# preferences files, the audio module) with AddressSanitizer and UBSan, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
labels='codec|model|modules'
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIDECASTER_ASAN=ON >/dev/null
targets=$(cmake --build "$build" --target help | sed -n 's/^\(test_\(codec\|model\|modules\)_[A-Za-z0-9_]*\):.*/\1/p')
cmake --build "$build" -j "$(nproc)" --target $targets
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
ctest --test-dir "$build" -L "$labels" --output-on-failure -j "$(nproc)" --timeout 900
