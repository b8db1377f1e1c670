// Fly: the incoming picture rises from the floor and stands up, or the outgoing one falls onto the
// floor and shrinks away.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/FlipFaceBuffer.h"
#include "render/transitions/FlyGeometry.h"
#include "render/transitions/TransitionSchedule.h"

#include <algorithm>
#include <optional>

namespace slidecaster {

namespace {

FlyFace Divided(const FlyFace& change, int frames)
{
    const float n = static_cast<float>(frames);
    return { change.a / n, change.b / n, change.c / n, change.d / n, change.top / n, change.bottom / n };
}

void Add(FlyFace& value, const FlyFace& change)
{
    value.a += change.a;
    value.b += change.b;
    value.c += change.c;
    value.d += change.d;
    value.top += change.top;
    value.bottom += change.bottom;
}

} // namespace

FlyMotion::FlyMotion(FlyMode mode, int width, int height, int frames)
    : mode_(mode)
    , w_(static_cast<float>(width))
    , h_(static_cast<float>(height))
    , firstHalf_(static_cast<int>(0.5 * frames))
    , secondHalf_(std::max(1, frames - static_cast<int>(0.5 * frames))) // divides an integer: never 0
{
    if (mode_ == FlyMode::In) {
        value_ = { 0.5f * w_, 0.5f * w_, 0.5f * w_, 0.5f * w_, 0.5f * h_, 0.5f * h_ };
        firstHalfChange_ = { -0.25f * w_, 0.25f * w_, -0.5f * w_, 0.5f * w_, 0.25f * h_, 0.5f * h_ };
    } else {
        value_ = { 0.0f, w_, 0.0f, w_, 0.0f, h_ };
        firstHalfChange_ = { 0.25f * w_, -0.25f * w_, 0.0f, 0.0f, 0.75f * h_, 0.0f };
    }
    if (firstHalf_ > 0)
        rate_ = Divided(firstHalfChange_, firstHalf_);
}

float FlyMotion::Rho() const
{
    const float bottomWidth = value_.d - value_.c;
    if (!(bottomWidth > 0.0f) || !(h_ > 0.0f))
        return 0.0f;
    return (1.0f - (value_.b - value_.a) / bottomWidth) * w_ * 0.5f / h_;
}

FlyFrame FlyMotion::Next()
{
    FlyFrame result;
    if (frame_ == firstHalf_) {
        // With no first-half frames (N = 1) the face starts where the first half would have left it,
        // so the single frame completes the motion instead of dividing by zero.
        if (firstHalf_ == 0)
            Add(value_, firstHalfChange_);
        if (mode_ == FlyMode::In) {
            rate_ = Divided({ -0.25f * w_, 0.25f * w_, 0.0f, 0.0f, -0.75f * h_, 0.0f }, secondHalf_);
        } else {
            // Lying on the floor: the face is drawn once more and then only shrinks.
            result.redraw = true;
            rho_ = Rho();
            const float shrink = static_cast<float>((static_cast<int>(w_) / 2) / secondHalf_);
            const float n = static_cast<float>(secondHalf_);
            rate_ = { -0.25f * w_ / n, 0.25f * w_ / n, shrink, -shrink, -0.25f * h_ / n, -0.5f * h_ / n };
        }
    }
    Add(value_, rate_);
    if (mode_ == FlyMode::In || frame_ < firstHalf_) {
        result.redraw = true;
        rho_ = Rho();
    }
    ++frame_;
    result.rho = rho_;
    result.face = value_;
    result.target = QRectF(value_.c, value_.top, value_.d - value_.c, value_.bottom - value_.top);
    return result;
}

RenderResult RenderFly(RenderContext& c)
{
    const FlyMode mode = FlyModeOf(CurrentTransition(c).param);
    QImage outgoing;
    QImage composed;
    std::optional<FlyMotion> motion;

    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        composed = QImage(c.drawing.rectScreen.size(), QImage::Format_RGB32);
        motion.emplace(
            mode, c.drawing.rectScreen.width(), c.drawing.rectScreen.height(), c.step.transitionFrames);
    };
    frames.draw = [&](int) {
        // The face is resampled from its picture every frame with the taper of its last redraw: what
        // scaling a kept face buffer shows, without keeping one. Around the face (where the buffer
        // is transparent) the picture underneath shows.
        const FlyFrame frame = motion->Next();
        const QImage& incoming = c.drawing.pictureState.effectCanvas;
        CopyPixels(mode == FlyMode::In ? outgoing : incoming, composed);
        DrawTaperedFace(mode == FlyMode::In ? incoming : outgoing, composed, LineAxis::Rows, frame.rho,
            InsetOrigin::Far, frame.target);
        c.drawing.frameGraphics->drawImage(QPoint(0, 0), composed);
    };
    return RunTransitionSchedule(
        c, mode == FlyMode::In ? IncomingPicture::Still : IncomingPicture::Live, frames);
}

} // namespace slidecaster
