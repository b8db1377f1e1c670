#!/usr/bin/env bash
# The main job on the bundled sample: a two-slideshow project of the sample pictures and music,
# saved and made into videos.
set -euo pipefail
build=${1:-build}
out="$build/demo"
rm -rf "$out"
"$build/bin/slidecaster-cli" demo --output "$out" --profile "H.264 MP4 HD (1280x720, 25 fps, AAC)" --seed 2026
echo "The demo project and its videos are in $out (play them with any video player, e.g. ffplay or vlc)."
