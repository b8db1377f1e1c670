#!/usr/bin/env bash
# The main job on the bundled sample: a slideshow video of the sample pictures with the sample music.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
out="$build/demo"
mkdir -p "$out"
"$bin/slidecaster-cli" encode "$out/sample-slideshow.mp4" "$bin"/menu_pic/{0,1,2,3,4,5}.jpg \
  --profile "H.264 MP4 HD (1280x720, 25 fps, AAC)" --seconds 4 --transition-seconds 2 \
  --effect 21 --transition 18 --music "$bin/menu_pic/default.mp3" --seed 2026
echo "Sample slideshow video (play it with any video player, e.g. ffplay or vlc): $out/sample-slideshow.mp4"
