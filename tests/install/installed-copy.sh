#!/usr/bin/env bash
# Installs the build into a temporary prefix, makes the prefix read-only and runs `slidecaster-cli demo`
# from it with a private HOME: the run must succeed and write only under HOME and the output folder.
# When run as root (as CI does), root would ignore the read-only bits, so the program runs as the
# unprivileged user nobody through setpriv; otherwise it runs as the calling user.
# Usage: installed-copy.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/slidecaster-install-XXXXXX)
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
chmod 755 "$work"
prefix=$work/prefix
home=$work/home
out=$work/out
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/slidecaster bin/slidecaster-cli lib/slidecaster/libFenwixEncoder.so lib/slidecaster/libxToMp2.so \
    share/slidecaster/profile/avoutput/profile_group.xml share/slidecaster/menu_pic/default.mp3 \
    share/slidecaster/Tips.txt share/slidecaster/manual/index.html \
    share/applications/org.slidecaster.Slidecaster.desktop share/metainfo/org.slidecaster.Slidecaster.metainfo.xml \
    share/mime/packages/slidecaster.xml share/icons/hicolor/scalable/apps/org.slidecaster.Slidecaster.svg \
    share/icons/hicolor/48x48/apps/org.slidecaster.Slidecaster.png share/man/man1/slidecaster-cli.1; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
grep -q '^Exec=slidecaster %f$' "$prefix/share/applications/org.slidecaster.Slidecaster.desktop" || fail "Exec line"
desktop-file-validate "$prefix/share/applications/org.slidecaster.Slidecaster.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.slidecaster.Slidecaster.metainfo.xml"
# The man page carries every command of the usage text.
for command in demo create encode make info profiles sheet; do
    grep -q "^\.B slidecaster\\\\-cli $command" "$prefix/share/man/man1/slidecaster-cli.1" || fail "man page lacks $command"
done
# Nothing written by a build-tree run may have been installed.
if find "$prefix" -name 'Project_*' -o -name log.txt -o -name referenceFile.xml -o -name in.yuv | grep -q .; then
    fail "run-time files were installed"
fi

mkdir -p "$home" "$out"
chmod -R a-w "$prefix"
listing() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
runner=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || fail "running as root needs setpriv to drop to nobody"
    chown -R 65534:65534 "$home" "$out"
    runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
"${runner[@]}" env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/slidecaster-cli" demo --output "$out" --seed 1 >"$work/demo.log" 2>&1 \
    || { cat "$work/demo.log" >&2; fail "demo failed"; }
[ "$before" = "$(listing)" ] || fail "the read-only prefix changed"
[ -s "$home/.local/state/slidecaster/log.txt" ] || fail "no run log under the state folder"
[ -s "$home/.config/slidecaster/referenceFile.xml" ] || fail "no preferences under the config folder"
[ -d "$home/.local/share/slidecaster" ] || fail "no data folder"
[ -s "$out/demo.prg" ] || fail "no project in the output folder"
videos=$(find "$out" -type f ! -name demo.prg -size +10k | wc -l)
[ "$videos" -ge 1 ] || { ls -lR "$out" >&2; fail "no videos in the output folder"; }
echo "installed copy OK: $videos videos"
