// Image effects: set up per step, moved frame by frame, drawn onto the effect canvas.
#include "render/ImageEffect.h"

#include "render/Fitting.h"
#include "render/FrameDrawing.h"

#include <cmath>
#include <cstdlib>

namespace slidecaster {
namespace {

int Half(int value) { return value / 2; }

bool IsRotatingKind(int kind) { return kind == 18 || kind == 19; }

void SetUpPan(int kind, PictureState& s, int frames, int dW, int dH)
{
    const bool wider = dW <= 0; // the picture is at least as wide as the frame
    const float moveX = static_cast<float>(std::abs(dW)) / static_cast<float>(frames);
    const float moveY = static_cast<float>(std::abs(dH)) / static_cast<float>(frames);
    const int startLeft = wider ? 0 : Half(dW);   // left edge on the frame's left edge
    const int startRight = wider ? dW : Half(dW); // right edge on the frame's right edge
    const int startTop = wider ? 0 : Half(dH);
    const int startBottom = wider ? dH : Half(dH);
    int x = Half(dW);
    int y = Half(dH);
    float sx = 0.0f;
    float sy = 0.0f;
    switch (kind) {
    case 0: x = dW > 0 ? Half(dW) : 0; sx = -moveX; break;
    case 1: x = dW > 0 ? Half(dW) : dW; sx = moveX; break;
    case 2: x = startLeft; y = startBottom; sx = -moveX; sy = moveY; break;
    case 3: x = startRight; y = startTop; sx = moveX; sy = -moveY; break;
    case 4: x = startLeft; y = startTop; sx = -moveX; sy = -moveY; break;
    case 5: x = startRight; y = startBottom; sx = moveX; sy = moveY; break;
    case 6: y = startTop; sy = -moveY; break;
    case 7: y = startBottom; sy = moveY; break;
    default: break;
    }
    s.effectX = static_cast<float>(x);
    s.effectY = static_cast<float>(y);
    if (frames > 0) {
        s.stepX = sx;
        s.stepY = sy;
    }
}

void SetUpZoom(int kind, PictureState& s, int frames, QSize base)
{
    const int anchorKind = kind == 18 ? 8 : (kind == 19 ? 13 : kind);
    const float frameW = static_cast<float>(s.frameWidth);
    const float frameH = static_cast<float>(s.frameHeight);
    if (frames > 0) {
        const float sign = IsZoomOutKind(kind) ? -1.0f : 1.0f;
        s.stepX = sign * (0.25f * static_cast<float>(base.width()) / static_cast<float>(frames));
        s.stepY = sign * (0.25f * static_cast<float>(base.height()) / static_cast<float>(frames));
        if (kind == 18)
            s.stepAngle = 30.0f / static_cast<float>(frames);
        else if (kind == 19)
            s.stepAngle = -30.0f / static_cast<float>(frames);
    }
    switch ((anchorKind - 8) % 5) {
    case 0: // centre
        s.effectX = (frameW - s.effectWidth) * 0.5f;
        s.effectY = (frameH - s.effectHeight) * 0.5f;
        break;
    case 1: s.effectX = 0.0f; s.effectY = 0.0f; break;
    case 2: s.effectX = frameW - s.effectWidth; s.effectY = 0.0f; break;
    case 3: s.effectX = 0.0f; s.effectY = frameH - s.effectHeight; break;
    case 4: s.effectX = frameW - s.effectWidth; s.effectY = frameH - s.effectHeight; break;
    }
}

} // namespace

void SetUpImageEffect(int kind, PictureState& s, int frames, QSize picture)
{
    s.stepX = 0.0f;
    s.stepY = 0.0f;
    s.stepAngle = 0.0f;
    if (kind > 20 || kind < 0)
        return;

    const QSize fitted = FitPicture(kind, picture, QSize(s.frameWidth, s.frameHeight));
    s.fittedX = 0;
    s.fittedY = 0;
    s.fittedWidth = fitted.width();
    s.fittedHeight = fitted.height();
    // The zoom-out kinds move by a quarter of the size before their 125 % enlargement.
    const QSize base = IsZoomOutKind(kind) ? FitPicture(kind == 19 ? 18 : kind - 5, picture,
                                                        QSize(s.frameWidth, s.frameHeight))
                                           : fitted;
    const int dW = s.frameWidth - fitted.width();
    const int dH = s.frameHeight - fitted.height();
    s.effectWidth = static_cast<float>(fitted.width());
    s.effectHeight = static_cast<float>(fitted.height());

    if (kind <= 7)
        SetUpPan(kind, s, frames, dW, dH);
    else if (kind <= 19)
        SetUpZoom(kind, s, frames, base);
    else {
        s.effectX = static_cast<float>(Half(dW));
        s.effectY = static_cast<float>(Half(dH));
    }
}

void MoveImageEffect(PictureState& s, int kind, int frames)
{
    const float n = static_cast<float>(frames);
    const float dx = n * s.stepX;
    const float dy = n * s.stepY;
    switch (kind) {
    case 0: case 1: s.effectX += dx; break;
    case 2: case 3: case 4: case 5: s.effectX += dx; s.effectY += dy; break;
    case 6: case 7: s.effectY += dy; break;
    case 8: case 13:
        s.effectX -= 0.5f * dx;
        s.effectY -= 0.5f * dy;
        s.effectWidth += dx;
        s.effectHeight += dy;
        break;
    case 9: case 14: s.effectWidth += dx; s.effectHeight += dy; break;
    case 10: case 15: s.effectX -= dx; s.effectWidth += dx; s.effectHeight += dy; break;
    case 11: case 16: s.effectY -= dy; s.effectWidth += dx; s.effectHeight += dy; break;
    case 12: case 17: case 18: case 19:
        s.effectX -= dx;
        s.effectY -= dy;
        s.effectWidth += dx;
        s.effectHeight += dy;
        break;
    default: break;
    }
}

void DrawImageEffect(PictureState& s, int kind, int frameNumber, QRgb background)
{
    if (!s.effectGraphics)
        return;
    const bool hasPicture = !s.fittedBitmap.isNull() && s.effectWidth > 0.0f && s.effectHeight > 0.0f;
    const QRectF target(s.effectX, s.effectY, s.effectWidth, s.effectHeight);
    if (hasPicture && IsRotatingKind(kind)) {
        FillFrame(s.effectCanvas, background);
        DrawTurnedPicture(s.effectCanvas, s.fittedBitmap, target, static_cast<float>(frameNumber) * s.stepAngle);
        return;
    }
    if (!hasPicture || !CoversFrame(target, s.effectCanvas.size()))
        FillFrame(s.effectCanvas, background);
    if (hasPicture)
        DrawScaledPicture(s.effectCanvas, s.fittedBitmap, target);
}

void StepImageEffect(PictureState& s, int frameNumber, int kind, QRgb background)
{
    MoveImageEffect(s, kind, 1);
    DrawImageEffect(s, kind, frameNumber, background);
}

void AdvanceImageEffect(PictureState& s, int frames, int kind, QRgb background)
{
    MoveImageEffect(s, kind, frames);
    DrawImageEffect(s, kind, frames, background);
}

} // namespace slidecaster
