#!/usr/bin/env bash
# End-to-end speed of making a slideshow video, next to the encoder-only floor (the same encoder
# settings fed frames that cost nothing to make: our own rendered frames, decoded once to raw YUV)
# and next to a peer (the same kind of slideshow made by ffmpeg's own zoompan and xfade filters).
# Usage: bench/encode.bench.sh BUILD_DIR   (20 pictures of 3000x2000, 3 s + 2 s each)
# BENCH_TRIALS sets the number of turns (default 3), BENCH_ONLY=dvd-ntsc, hd720, portrait-blur or
# portrait-colour runs one case (the portrait cases: 2000x3000 pictures at 720p with --fill blur / colour),
# BENCH_TRANSITION=K uses transition kind K throughout (default 18: a random kind for each picture).
# SLIDECASTER_BENCH_MEMORY=1 also makes a 200-picture 12-megapixel slideshow at 720p and reports
# its peak resident memory.
set -euo pipefail
build=${1:-build-bench}
bin="$build/bin"
work="$build/encode-bench"
mkdir -p "$work/pictures"
pictures=20

# Photo-like 3000x2000 JPEGs from the sample pictures: scaled up, with grain so they cost what photos do.
if [ ! -f "$work/pictures/19.jpg" ]; then
  for i in $(seq 0 $((pictures - 1))); do
    src="$bin/menu_pic/$((i % 5)).jpg"
    ffmpeg -v error -y -i "$src" -vf "scale=3000:2000,noise=alls=12:allf=t,hue=h=$((i * 17))" -q:v 3 \
      "$work/pictures/$i.jpg"
  done
fi

seconds_of() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.2f", e - s }'; }
now() { date +%s.%N; }

# ffmpeg's own filters: every picture zooms for 5 s (zoompan), neighbours cross-fade for 2 s (xfade).
peer_seconds() { # size rate codec-args muxer ext
  local size=$1 rate=$2 codec=$3 muxer=$4 ext=$5 w=${1%x*} h=${1#*x}
  local inputs=() graph="" last="[v0]" i offset
  for i in $(seq 0 $((pictures - 1))); do
    inputs+=(-i "$work/pictures/$i.jpg")
    graph+="[$i:v]scale=${w}*2:-2,zoompan=z='min(zoom+0.0015,1.25)':d=150:s=${size}:fps=${rate},format=yuv420p,setsar=1[v$i];"
  done
  for i in $(seq 1 $((pictures - 1))); do
    offset=$((i * 3))
    graph+="${last}[v$i]xfade=transition=fade:duration=2:offset=${offset}[x$i];"
    last="[x$i]"
  done
  graph=${graph%;}
  local start end
  start=$(now)
  # shellcheck disable=SC2086
  ffmpeg -v error -y "${inputs[@]}" -filter_complex "$graph" -map "$last" $codec -f "$muxer" "$work/peer.$ext"
  end=$(now)
  local frames
  frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$work/peer.$ext")
  awk -v f="$frames" -v s="$(seconds_of "$start" "$end")" 'BEGIN { printf "%.1f", f / s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
least() { sort -g | head -n 1; }

# Ours and the floor take turns, BENCH_TRIALS times (default 3): this machine's speed drifts by 20 %
# from minute to minute, and turns keep both sides under the same drift. Medians are reported.
run_case() { # name profile size rate codec-args muxer ext
  local name=$1 profile=$2 size=$3 rate=$4 codec=$5 muxer=$6 ext=$7
  [ -z "${BENCH_ONLY:-}" ] || [ "$BENCH_ONLY" = "$name" ] || return 0
  local out="$work/$name.$ext" trials=${BENCH_TRIALS:-3}
  local start end frames i ours=() floors=()
  for i in $(seq 1 "$trials"); do
    # Each run starts with nothing left to write back: the raw frames alone are 1.5 GB at DVD size,
    # and flushing them in the background would cost the next run core time.
    sync
    start=$(now)
    # shellcheck disable=SC2086
    /usr/bin/time -v -o "$work/$name.time" "$bin/slidecaster-cli" encode "$out" "$pictures_dir"/{0..19}.jpg \
      --profile "$profile" --seconds 3 --transition-seconds 2 --effect 21 --transition "${BENCH_TRANSITION:-18}" --seed 7 \
      --music "$bin/menu_pic/default.mp3" $fill_args >/dev/null 2>"$work/$name.log"
    end=$(now)
    ours+=("$(seconds_of "$start" "$end")")
    # The floor encodes our own frames, decoded once to raw YUV.
    [ -f "$work/$name.yuv" ] || ffmpeg -v error -y -i "$out" -f rawvideo -pix_fmt yuv420p "$work/$name.yuv"
    sync
    start=$(now)
    # shellcheck disable=SC2086
    ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s "$size" -r "$rate" -i "$work/$name.yuv" $codec \
      -f "$muxer" "$work/$name-floor.$ext"
    end=$(now)
    floors+=("$(seconds_of "$start" "$end")")
  done
  rm -f "$work/$name.yuv"
  frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$out")
  local rss peer ratios
  rss=$(awk -F: '/Maximum resident/ { gsub(/ /, "", $2); printf "%d", $2 / 1024 }' "$work/$name.time")
  peer=$(peer_seconds "$size" "$rate" "$codec" "$muxer" "$ext")
  ratios=$(for i in "${!ours[@]}"; do awk -v o="${ours[$i]}" -v f="${floors[$i]}" 'BEGIN { printf "%.2f ", f / o }'; done)
  # Medians, and the best turn of each side: slowdowns from the rest of the machine only ever add time.
  awk -v n="$name" -v f="$frames" -v o="$(printf '%s\n' "${ours[@]}" | median)" \
      -v fl="$(printf '%s\n' "${floors[@]}" | median)" -v bo="$(printf '%s\n' "${ours[@]}" | least)" \
      -v bf="$(printf '%s\n' "${floors[@]}" | least)" -v r="$rss" -v p="$peer" -v each="$ratios" 'BEGIN {
    printf "%-10s frames %5d  ours %6.1f fps  floor %6.1f fps  peer %6.1f fps  ours/floor %.2f (each turn: %s; best turns %.2f)  ours/peer %.2f  peak RSS %d MB\n",
           n, f, f / o, f / fl, p, fl / o, each, bf / bo, (f / o) / p, r }'
}

# Resident memory of a command run under /usr/bin/time: its child's VmRSS once a second, into a file.
rss_profile() { # output-file command...
  local samples=$1
  shift
  "$@" &
  local pid=$! child
  : >"$samples"
  while kill -0 "$pid" 2>/dev/null; do
    child=$(pgrep -P "$pid" | head -n 1 || true)
    [ -n "$child" ] && awk '/VmRSS/ { print $2 }' "/proc/$child/status" 2>/dev/null >>"$samples" || true
    sleep 1
  done
  wait "$pid"
}

pictures_dir="$work/pictures"
fill_args=""
echo "End-to-end encode, $pictures pictures 3000x2000, 3 s + 2 s, mixed effects and transitions, music"
run_case dvd-ntsc "DVD NTSC" 720x480 30000/1001 \
  "-c:v mpeg2video -bf 2 -b:v 8000k -maxrate 9800k -bufsize 1835k -g 18 -pix_fmt yuv420p" dvd mpg
run_case hd720 "H.264 MP4 HD (1280x720, 29.97 fps, AAC)" 1280x720 30000/1001 \
  "-c:v libx264 -preset medium -profile:v high -b:v 5000k -pix_fmt yuv420p" mp4 mp4

# Portraits (2000x3000) at 720p: bars beside every picture, filled with the blurred picture, against the
# floor of the same frames.
mkdir -p "$work/portraits"
if [ ! -f "$work/portraits/19.jpg" ]; then
  for i in $(seq 0 $((pictures - 1))); do
    ffmpeg -v error -y -i "$work/pictures/$i.jpg" -vf "crop=1334:2000,scale=2000:3000" -q:v 3 "$work/portraits/$i.jpg"
  done
fi
pictures_dir="$work/portraits"
fill_args="--fill blur"
run_case portrait-blur "H.264 MP4 HD (1280x720, 29.97 fps, AAC)" 1280x720 30000/1001 \
  "-c:v libx264 -preset medium -profile:v high -b:v 5000k -pix_fmt yuv420p" mp4 mp4
fill_args="--fill colour"
run_case portrait-colour "H.264 MP4 HD (1280x720, 29.97 fps, AAC)" 1280x720 30000/1001 \
  "-c:v libx264 -preset medium -profile:v high -b:v 5000k -pix_fmt yuv420p" mp4 mp4
pictures_dir="$work/pictures"
fill_args=""

if [ "${SLIDECASTER_BENCH_MEMORY:-0}" = 1 ]; then
  mkdir -p "$work/large"
  for i in $(seq 0 199); do
    [ -f "$work/large/$i.jpg" ] || ffmpeg -v error -y -i "$work/pictures/$((i % pictures)).jpg" \
      -vf "scale=4000:3000,hue=h=$i" -q:v 4 "$work/large/$i.jpg"
  done
  rss_profile "$work/large.rss" /usr/bin/time -v -o "$work/large.time" "$bin/slidecaster-cli" encode "$work/large.mp4" \
    $(printf "$work/large/%d.jpg " $(seq 0 199)) --profile "H.264 MP4 HD (1280x720, 25 fps, AAC)" --seconds 1 \
    --transition-seconds 1 --effect 21 --transition 18 --seed 3 >/dev/null 2>"$work/large.log"
  awk -F: '/Maximum resident/ { gsub(/ /, "", $2); printf "200 pictures of 12 MP at 1280x720: peak RSS %d MB", $2 / 1024 }' \
    "$work/large.time"
  awk '{ v[NR] = $1 } END { printf "; resident at each quarter of the run:"; for (q = 1; q <= 4; ++q) printf " %d", v[int(NR * q / 4)] / 1024; print " MB" }' \
    "$work/large.rss"
fi
