// The frame size and pace of a preview, from the project's TV standard and aspect-ratio preference.
#pragma once

#include "model/TvStandard.h"

#include <QSize>

namespace slidecaster {

// 224 x 168 for 4:3, 224 x 126 for 16:9; any stored value but 1 is taken as 4:3, so a damaged
// preference still previews instead of drawing into an empty frame.
QSize PreviewFrameSize(int aspectRatio);

struct PreviewPace {
    int framesPerSecond = 30;
    int frameIntervalMs = 33;
};
PreviewPace PreviewPaceOf(TvStandard standard);

// A frame size a caller asked for, kept within what a preview can draw in real time; an empty or
// invalid request gives `fallback`.
QSize BoundedPreviewSize(QSize requested, QSize fallback);

} // namespace slidecaster
