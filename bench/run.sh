#!/usr/bin/env bash
# Runs every benchmark of a benchmark build and then the end-to-end scripts (bench/*.bench.sh).
set -euo pipefail
build=${1:-build-bench}
export QT_QPA_PLATFORM=offscreen
for exe in "$build"/benchmarks/bench_*; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" --benchmark_min_time=0.2
done
for script in "$(dirname "$0")"/*.bench.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script")"
  bash "$script" "$build"
done
