// Wipe: the incoming picture slides in over the outgoing one, or pushes it out.
//   direction 0 Left to right, 1 Right to left, 2 Bottom to up, 3 Up to bottom (default 0; other
//   values are clamped to 0..3); push 1 the outgoing picture moves with it, 0 it stays (default 1).
//   Incoming picture live.
#include "model/TransitionSettings.h"
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/TransitionSchedule.h"
#include "render/transitions/WipeGeometry.h"

#include <algorithm>
#include <optional>

namespace slidecaster {

WipeDirection WipeDirectionFrom(int direction)
{
    return static_cast<WipeDirection>(std::clamp(direction, 0, 3));
}

WipeMotion::WipeMotion(int width, int height, int frames, WipeDirection direction, bool push)
    : push_(push)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float n = static_cast<float>(std::max(frames, 1));
    switch (direction) {
    case WipeDirection::LeftToRight:
        inX_ = -w;
        moveX_ = w / n;
        break;
    case WipeDirection::RightToLeft:
        inX_ = w;
        moveX_ = -w / n;
        break;
    case WipeDirection::BottomToUp:
        inY_ = h;
        moveY_ = -h / n;
        break;
    case WipeDirection::UpToBottom:
        inY_ = -h;
        moveY_ = h / n;
        break;
    }
}

WipeFrame WipeMotion::Next()
{
    inX_ += moveX_;
    inY_ += moveY_;
    if (push_) {
        outX_ += moveX_;
        outY_ += moveY_;
    }
    return { QPointF(outX_, outY_), QPointF(inX_, inY_) };
}

RenderResult RenderWipe(RenderContext& c)
{
    const TransitionSettings& settings = CurrentTransition(c);
    const WipeDirection direction = WipeDirectionFrom(settings.param);
    const bool push = settings.param2 != 0;
    QImage outgoing;
    std::optional<WipeMotion> motion;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        motion.emplace(c.drawing.rectScreen.width(), c.drawing.rectScreen.height(), c.step.transitionFrames,
            direction, push);
    };
    frames.draw = [&](int) {
        const WipeFrame frame = motion->Next();
        // Not cleared: wherever the outgoing picture has moved away, the incoming one covers the frame.
        // Positions are rounded to whole pixels: both pictures stay sharp and are plain copies.
        QPainter& painter = *c.drawing.frameGraphics;
        painter.drawImage(frame.outgoing.toPoint(), outgoing);
        painter.drawImage(frame.incoming.toPoint(), c.drawing.pictureState.effectCanvas);
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
