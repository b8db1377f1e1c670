// The frame size and pace of a preview.
#include "preview/PreviewFormat.h"

#include "model/AspectRatio.h"

#include <algorithm>

namespace slidecaster {

namespace {
constexpr int kMinSide = 16;
constexpr int kMaxWidth = 1920;
constexpr int kMaxHeight = 1080;
} // namespace

QSize PreviewFrameSize(int aspectRatio)
{
    return AspectRatioFromInt(aspectRatio) == AspectRatio::SixteenByNine ? QSize(224, 126) : QSize(224, 168);
}

PreviewPace PreviewPaceOf(TvStandard standard)
{
    return standard == TvStandard::Pal ? PreviewPace { 25, 40 } : PreviewPace { 30, 33 };
}

QSize BoundedPreviewSize(QSize requested, QSize fallback)
{
    if (requested.width() < kMinSide || requested.height() < kMinSide)
        return fallback;
    // Scaled down as a whole, so the shape the caller asked for is kept.
    return requested.boundedTo(QSize(kMaxWidth, kMaxHeight)) == requested
        ? requested
        : requested.scaled(QSize(kMaxWidth, kMaxHeight), Qt::KeepAspectRatio);
}

} // namespace slidecaster
