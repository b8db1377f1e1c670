#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for a bounded time: FUZZ_SECONDS (default 60) shared out over the targets.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSLIDECASTER_ASAN=ON -DSLIDECASTER_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
targets=$(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | grep -v '^fuzz_seed_')
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
cmake --build "$build" -j "$(nproc)" --target $targets fuzz_seed_heif
mkdir -p "$build/corpus/fuzz_codec_Heif"
LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp" "$build/fuzz/fuzz_seed_heif" "$build/corpus/fuzz_codec_Heif/seed.heic"
count=$(echo "$targets" | wc -w)
seconds=$(( ${FUZZ_SECONDS:-60} / count ))
[ "$seconds" -ge 5 ] || seconds=5
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=1048576 \
    -print_final_stats=0 "$corpus" 2>"$build/fuzz/$target.log" || {
      tail -40 "$build/fuzz/$target.log"; echo "$target found a fault"; exit 1; }
done
echo "fuzzing passed: $count targets"
