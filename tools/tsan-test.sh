#!/usr/bin/env bash
# Builds the photos page's and the preview drivers' tests with ThreadSanitizer and runs the ones where
# thumbnails load on worker threads while the page deletes, moves and turns pictures and replaces the
# project, and where previews render while their templates are edited and their pictures deleted. Qt itself is not
# instrumented, so a race whose innermost frame lies in Qt is suppressed; a race in our code is not.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tsan}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIDECASTER_TSAN=ON >/dev/null
# The build-time generators (sample pictures, music) run instrumented too; their reports are not ours.
TSAN_OPTIONS="report_bugs=0 exitcode=0" cmake --build "$build" -j "$(nproc)" --target test_app_PhotosPage test_preview_PreviewDrivers
suppressions=$(mktemp)
trap 'rm -f "$suppressions"' EXIT
# Queued calls hand their arguments over through Qt's event queue, and the decode-ahead its job through
# Qt's thread pool, whose locks TSan cannot see.
printf 'race_top:libQt6Core.so\nrace_top:libQt6Gui.so\nrace_top:libQt6Widgets.so\nrace:QMetaCallEvent\nrace_top:QtPrivate::FunctorCall\ncalled_from_lib:libQt6Core.so.6\ncalled_from_lib:libQt6Gui.so.6\ncalled_from_lib:libQt6Widgets.so.6\nrace:PoolThread.cpp\n' > "$suppressions"
export TSAN_OPTIONS="halt_on_error=1 history_size=7 second_deadlock_stack=1 suppressions=$suppressions"
export QT_QPA_PLATFORM=offscreen
cd "$build/tests"
for run in 1 2 3; do
  ./test_app_PhotosPage --gtest_filter='*Thumbnail*:*Selections*:*QuickTurns*'
done
for run in 1 2 3; do
  ./test_preview_PreviewDrivers
done
