// How a picture fits the frame.
#include "render/Fitting.h"

#include <algorithm>
#include <cmath>

namespace slidecaster {
namespace {

// Pans fit each side at 1.05 times the frame, so the picture overhangs the frame: a wide picture
// in a 224 x 168 frame gets a width of int(224 x 1.05) = 235.
constexpr float kPanMargin = 1.05f;
// One factor for both zoom directions: FitPicture enlarges the zoom-out fit by it, and
// FittedBitmapSize builds zoom-in bitmaps at it.
constexpr float kZoomRange = 1.25f;

} // namespace

bool IsPanKind(ImageEffectKind kind)
{
    switch (kind) {
    case ImageEffectKind::PanLeftToRight:
    case ImageEffectKind::PanRightToLeft:
    case ImageEffectKind::PanLeftDownToRightUp:
    case ImageEffectKind::PanRightUpToLeftDown:
    case ImageEffectKind::PanLeftUpToRightDown:
    case ImageEffectKind::PanRightDownToLeftUp:
    case ImageEffectKind::PanUpToDown:
    case ImageEffectKind::PanDownToUp:
        return true;
    default:
        return false;
    }
}

bool IsZoomInKind(ImageEffectKind kind)
{
    switch (kind) {
    case ImageEffectKind::ZoomCenterIn:
    case ImageEffectKind::ZoomLeftUpIn:
    case ImageEffectKind::ZoomRightUpIn:
    case ImageEffectKind::ZoomLeftDownIn:
    case ImageEffectKind::ZoomRightDownIn:
    case ImageEffectKind::ZoomInAndRotate:
        return true;
    default:
        return false;
    }
}

bool IsZoomOutKind(ImageEffectKind kind)
{
    switch (kind) {
    case ImageEffectKind::ZoomCenterOut:
    case ImageEffectKind::ZoomLeftUpOut:
    case ImageEffectKind::ZoomRightUpOut:
    case ImageEffectKind::ZoomLeftDownOut:
    case ImageEffectKind::ZoomRightDownOut:
    case ImageEffectKind::ZoomOutAndRotate:
        return true;
    default:
        return false;
    }
}

QRectF LetterboxRect(QSize picture, QSize frame)
{
    if (picture.isEmpty() || frame.isEmpty())
        return {};
    const float fw = static_cast<float>(frame.width());
    const float fh = static_cast<float>(frame.height());
    const float w = static_cast<float>(picture.width());
    const float h = static_cast<float>(picture.height());
    const float ratio = h / w;
    // The picture is taller than the frame's shape, so the height fills the frame and the sides
    // get bars. For example, 400 x 300 in 224 x 126 gives width 400 x 126 / 300 = 168 at x = (224
    // - 168) / 2 = 28.
    if (fh / fw < ratio) {
        const float width = w * fh / h;
        return QRectF((fw - width) * 0.5f, 0.0f, width, fh);
    }
    const float height = h * fw / w;
    return QRectF(0.0f, (fh - height) * 0.5f, fw, height);
}

QSize FitPicture(ImageEffectKind kind, QSize picture, QSize frame)
{
    // Kinds that IsDrawableImageEffect rejects also give 0 x 0, the same as empty sizes.
    if (picture.isEmpty() || frame.isEmpty() || !IsDrawableImageEffect(ToInt(kind)))
        return { 0, 0 };
    const int frameW = frame.width();
    const int frameH = frame.height();
    const float ratio = static_cast<float>(static_cast<double>(picture.height()) / picture.width());
    // Picks which side of the frame the fit follows; the other side follows from the picture's own
    // ratio.
    const bool tallerThanFrame = static_cast<float>(frameH) / static_cast<float>(frameW) < ratio;

    int width = 0;
    int height = 0;
    if (IsPanKind(kind)) {
        if (tallerThanFrame) {
            height = static_cast<int>(static_cast<float>(frameH) * kPanMargin);
            width = static_cast<int>(static_cast<float>(height) / ratio);
        } else {
            width = static_cast<int>(static_cast<float>(frameW) * kPanMargin);
            height = static_cast<int>(static_cast<float>(width) * ratio);
        }
    } else if (tallerThanFrame) {
        height = frameH;
        width = static_cast<int>(static_cast<float>(frameH) / ratio);
    } else {
        width = frameW;
        height = static_cast<int>(static_cast<float>(frameW) * ratio);
    }

    // A picture smaller than the fit on either side keeps its own size, so stills and pans never
    // upscale.
    if (picture.height() < height || picture.width() < width) {
        width = picture.width();
        height = picture.height();
    }
    // Applied after the clamp above, so a zoom-out fit can end up larger than the picture itself.
    if (IsZoomOutKind(kind)) {
        width = static_cast<int>(static_cast<float>(width) * kZoomRange);
        height = static_cast<int>(static_cast<float>(height) * kZoomRange);
    }
    return { width, height };
}

QSize FittedBitmapSize(ImageEffectKind kind, QSize fitted, QSize picture)
{
    if (fitted.isEmpty() || picture.isEmpty())
        return fitted;
    QSize target = fitted;
    if (IsZoomInKind(kind))
        target = QSize(static_cast<int>(std::ceil(fitted.width() * kZoomRange)),
            static_cast<int>(std::ceil(fitted.height() * kZoomRange)));
    // The picture has enough pixels, so no limiting is needed.
    if (target.width() <= picture.width() && target.height() <= picture.height())
        return target;
    // Limited by the picture's own pixels, but never below the fitted size.
    const double scale = std::min(static_cast<double>(picture.width()) / target.width(),
        static_cast<double>(picture.height()) / target.height());
    // Rounds the target down to fit inside the picture, keeping its shape. For example, a 224 x
    // 168 zoom-in fit of a 260 x 200 picture targets 280 x 210, and scale 260 / 280 gives 260 x
    // 195.
    const QSize limited(static_cast<int>(std::lround(target.width() * scale)),
        static_cast<int>(std::lround(target.height() * scale)));
    // Never smaller than the fit (itself capped by the picture) and never below 1 x 1.
    return limited.expandedTo(fitted.boundedTo(picture)).expandedTo(QSize(1, 1));
}

} // namespace slidecaster
