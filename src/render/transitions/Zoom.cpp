// Zoom: one picture zooms through the frame at up to 85 % opacity over the other.
//   param 0 Zoom in (the outgoing picture grows and fades out), 1 Zoom out (the incoming picture
//   shrinks into the frame and fades in); default 0; other values are clamped to 0..1.
//   Incoming picture live.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/TransitionSchedule.h"
#include "render/transitions/ZoomGeometry.h"

#include <algorithm>
#include <optional>

namespace slidecaster {
namespace {

// Upper bound on the zooming picture's opacity.
constexpr float kMostAlpha = 0.85f;

} // namespace

ZoomDirection ZoomDirectionFrom(int param)
{
    return static_cast<ZoomDirection>(std::clamp(param, 0, 1));
}

// The corner moves by -2w / N and the size grows by 4w / N per frame, so after N steps zoom in
// reaches (-2w, -2h, 5w, 5h). Zoom out starts there and runs the same steps negated. Example: w =
// 100, N = 10 gives dx -20 and dw 40, so the first zoom-in frame has x -20 and width 140.
ZoomMotion::ZoomMotion(int width, int height, int frames, ZoomDirection direction)
    : direction_(direction)
    , frames_(std::max(frames, 1))
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float n = static_cast<float>(frames_);
    dx_ = -2.0f * w / n;
    dy_ = -2.0f * h / n;
    dw_ = 4.0f * w / n;
    dh_ = 4.0f * h / n;
    if (direction == ZoomDirection::ZoomIn) {
        x_ = 0.0f;
        y_ = 0.0f;
        w_ = w;
        h_ = h;
    } else {
        x_ = -2.0f * w;
        y_ = -2.0f * h;
        w_ = 5.0f * w;
        h_ = 5.0f * h;
        dx_ = -dx_;
        dy_ = -dy_;
        dw_ = -dw_;
        dh_ = -dh_;
    }
}

ZoomFrame ZoomMotion::Next()
{
    x_ += dx_;
    y_ += dy_;
    w_ += dw_;
    h_ += dh_;
    // Taken before the increment, so progress runs from 0 on the first frame to (N - 1) / N on the
    // last. Zoom in therefore goes from 0.85 down to 0.85 / N, and zoom out starts at 0.
    const float progress = static_cast<float>(frame_) / static_cast<float>(frames_);
    ++frame_;
    ZoomFrame frame;
    frame.rect = QRectF(x_, y_, w_, h_);
    frame.alpha
        = direction_ == ZoomDirection::ZoomIn ? kMostAlpha * (1.0f - progress) : kMostAlpha * progress;
    return frame;
}

RenderResult RenderZoom(RenderContext& c)
{
    const ZoomDirection direction = ZoomDirectionFrom(CurrentTransition(c).param);
    QImage outgoing;
    std::optional<ZoomMotion> motion;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        motion.emplace(
            c.drawing.rectScreen.width(), c.drawing.rectScreen.height(), c.step.transitionFrames, direction);
    };
    frames.draw = [&](int) {
        const ZoomFrame frame = motion->Next();
        const QImage& incoming = c.drawing.pictureState.effectCanvas;
        const bool zoomIn = direction == ZoomDirection::ZoomIn;
        const QImage& under = zoomIn ? incoming : outgoing;
        const QImage& over = zoomIn ? outgoing : incoming;
        QPainter& painter = *c.drawing.frameGraphics;
        // The painter is shared with later drawing, so the opacity and render hint are restored
        // afterwards.
        painter.save();
        // Drawn fully opaque every frame, so nothing from the previous frame shows through.
        painter.drawImage(QPoint(0, 0), under);
        // Skipped on zoom out's first frame, where alpha is 0, and whenever the rectangle has
        // collapsed.
        if (frame.alpha > 0.0f && !frame.rect.isEmpty()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(std::min(frame.alpha, 1.0f));
            painter.drawImage(frame.rect, over, QRectF(over.rect()));
        }
        painter.restore();
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
