#!/usr/bin/env bash
# `make screenshots`: every screen at scale 1 and 2 in a light and a dark palette, then the contact sheet,
# into BUILD/screenshots. Offscreen, with private settings, so the user's own are never touched.
set -euo pipefail
build=${1:-build}
out="$build/screenshots"
tool="$build/tools/slidecaster-screenshots"
rm -rf "$out"
mkdir -p "$out"
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
mkdir -p "$private/config" "$private/runtime"
chmod 700 "$private/runtime"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$private/config" XDG_RUNTIME_DIR="$private/runtime"
for scale in 1 2; do
  for palette in light dark; do
    "$tool" --program "$build/bin" --out "$out" --scale "$scale" --palette "$palette"
  done
done
"$tool" --sheet "$out"
