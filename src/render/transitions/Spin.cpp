// Spin: the outgoing picture turns into the centre, the incoming one turns out of it and ends upright.
//   param 0 Clockwise, 1 Anticlockwise; default 0. Any other value turns by 0 degrees (the pictures
//   only shrink and grow). Incoming picture live.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/SpinGeometry.h"
#include "render/transitions/TransitionSchedule.h"

#include <QTransform>
#include <cmath>
#include <optional>

namespace slidecaster {

float SpinAngleStep(int param)
{
    switch (param) {
    case static_cast<int>(SpinDirection::Clockwise):
        return 30.0f;
    case static_cast<int>(SpinDirection::Anticlockwise):
        return -30.0f;
    default:
        return 0.0f;
    }
}

SpinMotion::SpinMotion(int width, int height, int frames, int param)
    : width_(width)
    , height_(height)
    , firstHalf_(frames / 2)
    , secondHalf_(frames - frames / 2)
    , step_(SpinAngleStep(param))
    , w_(static_cast<float>(width))
    , h_(static_cast<float>(height))
{
    if (firstHalf_ > 0) {
        dx_ = 0.5f * static_cast<float>(width) / static_cast<float>(firstHalf_);
        dy_ = 0.5f * static_cast<float>(height) / static_cast<float>(firstHalf_);
    } else {
        // N = 1: no first half to shrink the rectangle, so the second half grows from the centre.
        x_ = 0.5f * static_cast<float>(width);
        y_ = 0.5f * static_cast<float>(height);
        w_ = 0.0f;
        h_ = 0.0f;
    }
}

SpinFrame SpinMotion::Next()
{
    if (frame_ == firstHalf_ && secondHalf_ > 0) {
        // Start the second half so that its last frame lands on a whole number of turns.
        const int turned = static_cast<int>(step_ * static_cast<float>(secondHalf_));
        angle_ = 360.0f - static_cast<float>(turned % 360);
        dx_ = -0.5f * static_cast<float>(width_) / static_cast<float>(secondHalf_);
        dy_ = -0.5f * static_cast<float>(height_) / static_cast<float>(secondHalf_);
    }
    angle_ += step_;
    x_ += dx_;
    y_ += dy_;
    w_ -= 2.0f * dx_;
    h_ -= 2.0f * dy_;
    SpinFrame frame;
    frame.angle = angle_;
    frame.rect = QRectF(x_, y_, w_, h_);
    frame.incoming = frame_ >= firstHalf_;
    ++frame_;
    return frame;
}

RenderResult RenderSpin(RenderContext& c)
{
    const int param = CurrentTransition(c).param;
    const QColor background = QColor::fromRgba(CurrentBackground(c));
    QImage outgoing;
    std::optional<SpinMotion> motion;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        motion.emplace(
            c.drawing.rectScreen.width(), c.drawing.rectScreen.height(), c.step.transitionFrames, param);
    };
    frames.draw = [&](int) {
        const SpinFrame frame = motion->Next();
        QPainter& painter = *c.drawing.frameGraphics;
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(c.drawing.rectScreen, background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // A rectangle shrunk to nothing (or a hair below, from rounding) shows nothing.
        if (frame.rect.width() > 0.0 && frame.rect.height() > 0.0) {
            const QPointF centre(c.drawing.rectScreen.width() / 2, c.drawing.rectScreen.height() / 2);
            QTransform turn;
            turn.translate(centre.x(), centre.y());
            turn.rotate(frame.angle);
            turn.translate(-centre.x(), -centre.y());
            painter.setTransform(turn);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QImage& picture = frame.incoming ? c.drawing.pictureState.effectCanvas : outgoing;
            painter.drawImage(frame.rect, picture);
        }
        painter.restore();
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
