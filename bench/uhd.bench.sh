#!/usr/bin/env bash
# Peak resident memory of a 4K (3840x2160, 25 fps) slideshow: 20 photo-like pictures of 4000x3000,
# 1 s + 1 s each, mixed effects and transitions, music. Prints the peak and the wall time.
# Usage: bench/uhd.bench.sh BUILD_DIR
set -euo pipefail
build=${1:-build-bench}
bin="$build/bin"
work="$build/uhd-bench"
mkdir -p "$work/pictures"
pictures=20

if [ ! -f "$work/pictures/$((pictures - 1)).jpg" ]; then
  for i in $(seq 0 $((pictures - 1))); do
    ffmpeg -v error -y -i "$bin/menu_pic/$((i % 5)).jpg" \
      -vf "scale=4000:3000,noise=alls=12:allf=t,hue=h=$((i * 17))" -q:v 3 "$work/pictures/$i.jpg"
  done
fi

start=$(date +%s.%N)
/usr/bin/time -v -o "$work/uhd.time" "$bin/slidecaster-cli" encode "$work/uhd.mp4" \
  $(printf "$work/pictures/%d.jpg " $(seq 0 $((pictures - 1)))) --profile "H.264 MP4 4K 25" --seconds 1 \
  --transition-seconds 1 --effect 21 --transition 18 --seed 5 --music "$bin/menu_pic/default.mp3" \
  >/dev/null 2>"$work/uhd.log"
end=$(date +%s.%N)
frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 \
  "$work/uhd.mp4")
awk -F: -v f="$frames" -v s="$start" -v e="$end" '/Maximum resident/ { gsub(/ /, "", $2);
  printf "4K 25 fps, %d pictures of 12 MP: %d frames in %.0f s (%.1f fps), peak RSS %d MB\n", '"$pictures"', f,
         e - s, f / (e - s), $2 / 1024 }' "$work/uhd.time"
