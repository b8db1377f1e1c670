#!/usr/bin/env bash
# Installs the Debian packages the build, tests and benchmarks need; asks apt only for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-image-formats-plugins qt6-multimedia-dev libgl-dev
  libjpeg-dev libpng-dev libtiff-dev libgif-dev libopenjp2-7-dev zlib1g-dev libwmf-dev libheif-dev fonts-urw-base35
  libavcodec-dev libavformat-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg
  fonts-liberation2 fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  locales time dbus-daemon
  desktop-file-utils appstream librsvg2-bin dpkg-dev file
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
