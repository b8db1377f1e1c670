#!/usr/bin/env bash
# Peak resident memory of a slideshow of a 30000x20000 PNG (600 megapixels, 1.8 GB of pixels when
# decoded in full) made at 720p: the picture is decoded reduced while its rows are read, so the whole
# run must stay under 300 MB. Two slides of the picture (3 s + 2 s, a transition between them, random
# effects), made by `encode` under /usr/bin/time; prints the peak and the time.
# Usage: bench/bigpicture.bench.sh BUILD_DIR
set -euo pipefail
build=${1:-build-bench}
bin="$build/bin"
work="$build/bigpicture-bench"
limit_mb=300
mkdir -p "$work"

picture="$work/huge-30000x20000.png"
[ -f "$picture" ] || "$build/tools/make-big-picture" "$picture" 30000 20000

/usr/bin/time -v -o "$work/huge.time" "$bin/slidecaster-cli" encode "$work/huge.mp4" "$picture" "$picture" \
  --profile "H.264 MP4 HD (1280x720, 25 fps, AAC)" --seconds 3 --transition-seconds 2 --effect 21 --transition 18 \
  --seed 7 >/dev/null 2>"$work/huge.log"
peak_mb=$(awk -F: '/Maximum resident/ { gsub(/ /, "", $2); printf "%d", $2 / 1024 }' "$work/huge.time")
wall=$(awk '/Elapsed \(wall clock\)/ { print $NF }' "$work/huge.time")
verdict=$([ "$peak_mb" -lt "$limit_mb" ] && echo "under" || echo "OVER")
echo "30000x20000 PNG slideshow at 1280x720 (2 slides): peak RSS $peak_mb MB, $verdict the $limit_mb MB limit; $wall wall clock"
