// Image effects: set up per step, moved frame by frame, drawn onto the effect canvas.
#include "render/ImageEffect.h"

#include "render/Fitting.h"
#include "render/FrameDrawing.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace slidecaster {
namespace {

int Half(int value)
{
    // Integer division truncates toward zero, so odd and negative differences round toward zero:
    // Half(5) is 2 and Half(-5) is -2.
    return value / 2;
}

bool IsRotatingKind(ImageEffectKind kind)
{
    return kind == ImageEffectKind::ZoomInAndRotate || kind == ImageEffectKind::ZoomOutAndRotate;
}

// The corner (or the centre) a zoom keeps fixed while the picture grows or shrinks.
enum class ZoomAnchor { Centre, LeftUp, RightUp, LeftDown, RightDown };

ZoomAnchor AnchorOf(ImageEffectKind kind)
{
    switch (kind) {
    case ImageEffectKind::ZoomLeftUpIn:
    case ImageEffectKind::ZoomLeftUpOut:
        return ZoomAnchor::LeftUp;
    case ImageEffectKind::ZoomRightUpIn:
    case ImageEffectKind::ZoomRightUpOut:
        return ZoomAnchor::RightUp;
    case ImageEffectKind::ZoomLeftDownIn:
    case ImageEffectKind::ZoomLeftDownOut:
        return ZoomAnchor::LeftDown;
    case ImageEffectKind::ZoomRightDownIn:
    case ImageEffectKind::ZoomRightDownOut:
        return ZoomAnchor::RightDown;
    default:
        // Both rotating kinds start centred here, although MoveImageEffect later grows them with
        // the bottom-right arithmetic.
        return ZoomAnchor::Centre; // the centred zooms and both rotating kinds
    }
}

// The zoom-in kind a zoom-out kind mirrors; any other kind is returned as it is.
ImageEffectKind ZoomInCounterpart(ImageEffectKind kind)
{
    switch (kind) {
    case ImageEffectKind::ZoomCenterOut:
        return ImageEffectKind::ZoomCenterIn;
    case ImageEffectKind::ZoomLeftUpOut:
        return ImageEffectKind::ZoomLeftUpIn;
    case ImageEffectKind::ZoomRightUpOut:
        return ImageEffectKind::ZoomRightUpIn;
    case ImageEffectKind::ZoomLeftDownOut:
        return ImageEffectKind::ZoomLeftDownIn;
    case ImageEffectKind::ZoomRightDownOut:
        return ImageEffectKind::ZoomRightDownIn;
    case ImageEffectKind::ZoomOutAndRotate:
        return ImageEffectKind::ZoomInAndRotate;
    default:
        return kind;
    }
}

void SetUpPan(ImageEffectKind kind, PictureState& s, int frames, int dW, int dH)
{
    // Only the width decides the start edges, including the vertical ones (startTop and
    // startBottom) used by the diagonal and vertical pans.
    const bool wider = dW <= 0; // the picture is at least as wide as the frame
    // One frame's share of the whole overhang. For example, a 1920 frame and a 2400 picture give
    // dW = -480, and over 48 frames that is 10 px per frame. With frames at 0 the steps below are
    // not stored.
    const float moveX = static_cast<float>(std::abs(dW)) / static_cast<float>(frames);
    const float moveY = static_cast<float>(std::abs(dH)) / static_cast<float>(frames);
    const int startLeft = wider ? 0 : Half(dW); // left edge on the frame's left edge
    const int startRight = wider ? dW : Half(dW); // right edge on the frame's right edge
    const int startTop = wider ? 0 : Half(dH);
    const int startBottom = wider ? dH : Half(dH);
    int x = Half(dW);
    int y = Half(dH);
    float sx = 0.0f;
    float sy = 0.0f;
    switch (kind) {
    case ImageEffectKind::PanLeftToRight:
        // For a wider picture this starts with the left edges together. The step of -10 then
        // carries x from 0 to -480 by the last frame, so the right edges meet. A narrower picture
        // starts centred and drifts by the same rule.
        x = dW > 0 ? Half(dW) : 0;
        sx = -moveX;
        break;
    case ImageEffectKind::PanRightToLeft:
        x = dW > 0 ? Half(dW) : dW;
        sx = moveX;
        break;
    case ImageEffectKind::PanLeftDownToRightUp:
        x = startLeft;
        y = startBottom;
        sx = -moveX;
        sy = moveY;
        break;
    case ImageEffectKind::PanRightUpToLeftDown:
        x = startRight;
        y = startTop;
        sx = moveX;
        sy = -moveY;
        break;
    case ImageEffectKind::PanLeftUpToRightDown:
        x = startLeft;
        y = startTop;
        sx = -moveX;
        sy = -moveY;
        break;
    case ImageEffectKind::PanRightDownToLeftUp:
        x = startRight;
        y = startBottom;
        sx = moveX;
        sy = moveY;
        break;
    case ImageEffectKind::PanUpToDown:
        y = startTop;
        sy = -moveY;
        break;
    case ImageEffectKind::PanDownToUp:
        y = startBottom;
        sy = moveY;
        break;
    default:
        break;
    }
    s.effectX = static_cast<float>(x);
    s.effectY = static_cast<float>(y);
    // SetUpImageEffect has already reset the steps to 0, so a step of 0 frames keeps the picture
    // still at its start position.
    if (frames > 0) {
        s.stepX = sx;
        s.stepY = sy;
    }
}

void SetUpZoom(ImageEffectKind kind, PictureState& s, int frames, QSize base)
{
    const float frameW = static_cast<float>(s.frameWidth);
    const float frameH = static_cast<float>(s.frameHeight);
    if (frames > 0) {
        const float sign = IsZoomOutKind(kind) ? -1.0f : 1.0f;
        // In total the rectangle changes by a quarter of the base size. For example, a base 1600
        // wide over 40 frames moves by 10 px per frame, which is 400 px, or 25 %. Zoom-out kinds
        // take the negative step.
        s.stepX = sign * (0.25f * static_cast<float>(base.width()) / static_cast<float>(frames));
        s.stepY = sign * (0.25f * static_cast<float>(base.height()) / static_cast<float>(frames));
        // The rotating kinds turn 30 degrees in total over the step, positive for zoom-in and
        // negative for zoom-out.
        if (kind == ImageEffectKind::ZoomInAndRotate)
            s.stepAngle = 30.0f / static_cast<float>(frames);
        else if (kind == ImageEffectKind::ZoomOutAndRotate)
            s.stepAngle = -30.0f / static_cast<float>(frames);
    }
    // Places the start rectangle so that the anchored corner, or the centre, already sits where it
    // will stay while the size changes.
    switch (AnchorOf(kind)) {
    case ZoomAnchor::Centre:
        s.effectX = (frameW - s.effectWidth) * 0.5f;
        s.effectY = (frameH - s.effectHeight) * 0.5f;
        break;
    case ZoomAnchor::LeftUp:
        s.effectX = 0.0f;
        s.effectY = 0.0f;
        break;
    case ZoomAnchor::RightUp:
        s.effectX = frameW - s.effectWidth;
        s.effectY = 0.0f;
        break;
    case ZoomAnchor::LeftDown:
        s.effectX = 0.0f;
        s.effectY = frameH - s.effectHeight;
        break;
    case ZoomAnchor::RightDown:
        s.effectX = frameW - s.effectWidth;
        s.effectY = frameH - s.effectHeight;
        break;
    }
}

} // namespace

void SetUpImageEffect(ImageEffectKind kind, PictureState& s, int frames, QSize picture)
{
    // The steps are cleared before the drawable test, so a kind that returns early never moves,
    // while its size and rectangle stay as before.
    s.stepX = 0.0f;
    s.stepY = 0.0f;
    s.stepAngle = 0.0f;
    if (!IsDrawableImageEffect(ToInt(kind)))
        return;

    const QSize fitted = FitPicture(kind, picture, QSize(s.frameWidth, s.frameHeight));
    s.fittedX = 0;
    s.fittedY = 0;
    s.fittedWidth = fitted.width();
    s.fittedHeight = fitted.height();
    // The zoom-out kinds move by a quarter of the size before their 125 % enlargement.
    const QSize base = IsZoomOutKind(kind)
        ? FitPicture(ZoomInCounterpart(kind), picture, QSize(s.frameWidth, s.frameHeight))
        : fitted;
    // Frame minus picture: this is negative where the picture overhangs the frame and positive
    // where it leaves a border.
    const int dW = s.frameWidth - fitted.width();
    const int dH = s.frameHeight - fitted.height();
    s.effectWidth = static_cast<float>(fitted.width());
    s.effectHeight = static_cast<float>(fitted.height());

    if (IsPanKind(kind))
        SetUpPan(kind, s, frames, dW, dH);
    else if (kind != ImageEffectKind::None)
        SetUpZoom(kind, s, frames, base);
    else {
        // With no effect, the picture sits centred and does not move.
        s.effectX = static_cast<float>(Half(dW));
        s.effectY = static_cast<float>(Half(dH));
    }
}

void MoveImageEffect(PictureState& s, ImageEffectKind kind, int frames)
{
    // Moving by n frames at once equals n single moves, because the steps are constant within a
    // step.
    const float n = static_cast<float>(frames);
    const float dx = n * s.stepX;
    const float dy = n * s.stepY;
    switch (kind) {
    case ImageEffectKind::PanLeftToRight:
    case ImageEffectKind::PanRightToLeft:
        s.effectX += dx;
        break;
    case ImageEffectKind::PanLeftDownToRightUp:
    case ImageEffectKind::PanRightUpToLeftDown:
    case ImageEffectKind::PanLeftUpToRightDown:
    case ImageEffectKind::PanRightDownToLeftUp:
        s.effectX += dx;
        s.effectY += dy;
        break;
    case ImageEffectKind::PanUpToDown:
    case ImageEffectKind::PanDownToUp:
        s.effectY += dy;
        break;
    case ImageEffectKind::ZoomCenterIn:
    case ImageEffectKind::ZoomCenterOut:
        // Shifting by half the growth keeps the centre fixed. For example, growing by 10 px moves
        // the left edge 5 px to the left.
        s.effectX -= 0.5f * dx;
        s.effectY -= 0.5f * dy;
        s.effectWidth += dx;
        s.effectHeight += dy;
        break;
    case ImageEffectKind::ZoomLeftUpIn:
    case ImageEffectKind::ZoomLeftUpOut:
        s.effectWidth += dx;
        s.effectHeight += dy;
        break;
    case ImageEffectKind::ZoomRightUpIn:
    case ImageEffectKind::ZoomRightUpOut:
        // Shifting by the whole growth keeps the right edge fixed while the width increases.
        s.effectX -= dx;
        s.effectWidth += dx;
        s.effectHeight += dy;
        break;
    case ImageEffectKind::ZoomLeftDownIn:
    case ImageEffectKind::ZoomLeftDownOut:
        s.effectY -= dy;
        s.effectWidth += dx;
        s.effectHeight += dy;
        break;
    case ImageEffectKind::ZoomRightDownIn:
    case ImageEffectKind::ZoomRightDownOut:
    case ImageEffectKind::ZoomInAndRotate:
    case ImageEffectKind::ZoomOutAndRotate:
        // Shifting x and y by the full growth keeps the bottom-right corner fixed. The rotating
        // kinds take this same path.
        s.effectX -= dx;
        s.effectY -= dy;
        s.effectWidth += dx;
        s.effectHeight += dy;
        break;
    default:
        break;
    }
}

namespace {

void FillAround(PictureState& s, QRgb background)
{
    // The backdrop is used only when it matches the canvas in size and format. Otherwise the plain
    // colour fill stands in.
    if (s.backdrop.isNull() || s.backdrop.size() != s.effectCanvas.size()
        || s.backdrop.format() != s.effectCanvas.format()) {
        FillFrame(s.effectCanvas, background);
        return;
    }
    // Four bytes per RGB32 pixel. Only the visible width is copied, so any row padding is left as
    // it was.
    const auto bytes = static_cast<std::size_t>(s.effectCanvas.width()) * 4;
    for (int y = 0; y < s.effectCanvas.height(); ++y)
        std::memcpy(s.effectCanvas.scanLine(y), s.backdrop.constScanLine(y), bytes);
}

} // namespace

void DrawImageEffect(PictureState& s, ImageEffectKind kind, int frameNumber, QRgb background)
{
    // Without the canvas painter nothing is drawn, and the canvas keeps its last frame.
    if (!s.effectGraphics)
        return;
    const bool hasPicture = !s.fittedBitmap.isNull() && s.effectWidth > 0.0f && s.effectHeight > 0.0f;
    const QRectF target(s.effectX, s.effectY, s.effectWidth, s.effectHeight);
    // A turned picture never fills the frame's corners, so the rotating path always refills the
    // surroundings first.
    if (hasPicture && IsRotatingKind(kind)) {
        FillAround(s, background);
        DrawTurnedPicture(
            s.effectCanvas, s.fittedBitmap, target, static_cast<float>(frameNumber) * s.stepAngle);
        return;
    }
    // When the picture covers every pixel the fill would be overwritten anyway, so it is skipped.
    // With no picture, only the fill is drawn.
    if (!hasPicture || !CoversFrame(target, s.effectCanvas.size()))
        FillAround(s, background);
    if (hasPicture)
        DrawScaledPicture(s.effectCanvas, s.fittedBitmap, target);
}

void StepImageEffect(PictureState& s, int frameNumber, ImageEffectKind kind, QRgb background)
{
    // This advances the geometry by exactly one frame before drawing, so the caller must pass
    // increasing frame numbers to keep the rotation in step.
    MoveImageEffect(s, kind, 1);
    DrawImageEffect(s, kind, frameNumber, background);
}

void AdvanceImageEffect(PictureState& s, int frames, ImageEffectKind kind, QRgb background)
{
    // The rotation is drawn at angle frames × stepAngle, which matches StepImageEffect only when
    // the step began at frame 0.
    MoveImageEffect(s, kind, frames);
    DrawImageEffect(s, kind, frames, background);
}

} // namespace slidecaster
