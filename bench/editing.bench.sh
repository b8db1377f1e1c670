#!/usr/bin/env bash
# Peak resident memory and time of one save of an edited 24-megapixel photo (decode, a crop, a text and
# a decoration replayed and baked, the BMP written atomically) in a fresh process; the limit is 400 MB
# and 1.5 s. Usage: bench/editing.bench.sh BUILD_DIR
set -euo pipefail
build=${1:-build-bench}
exe="$build/benchmarks/bench_editing_Bake"
work="$build/editing-bench"
limit_mb=400
mkdir -p "$work"
photo="$work/photo-6000x4000.jpg"
[ -f "$photo" ] || "$exe" --make-photo "$photo"

/usr/bin/time -v -o "$work/bake.time" "$exe" --bake-once "$photo" "$work/baked.bmp"
peak_mb=$(awk -F: '/Maximum resident/ { gsub(/ /, "", $2); printf "%d", $2 / 1024 }' "$work/bake.time")
wall=$(awk '/Elapsed \(wall clock\)/ { print $NF }' "$work/bake.time")
verdict=$([ "$peak_mb" -lt "$limit_mb" ] && echo "under" || echo "OVER")
echo "save of an edited 6000x4000 JPEG: peak RSS $peak_mb MB, $verdict the $limit_mb MB limit; $wall wall clock (process start included)"
