// Twist: a vertical twist line crosses the frame; near it both pictures are squeezed toward the
// middle row, as if the picture were a ribbon turned about the line.
//   param 0 Left to right, 1 Right to left; default 0; other values are clamped to 0..1.
//   Incoming picture still. Any frame width works (columns are resampled straight from the images).
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/LineResample.h"
#include "render/transitions/TransitionSchedule.h"
#include "render/transitions/TwistGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace slidecaster {

TwistDirection TwistDirectionFrom(int param)
{
    return static_cast<TwistDirection>(std::clamp(param, 0, 1));
}

float TwistScale(int width, int height)
{
    const float quarter = 0.25f * static_cast<float>(width);
    return 0.5f * static_cast<float>(height) / std::pow(quarter, kTwistExponent);
}

TwistColumn SqueezedColumn(int height, float scale, float distance)
{
    const float half = scale * std::pow(std::abs(distance), kTwistExponent);
    return { static_cast<float>(height / 2) - half, 2.0f * half };
}

int TwistBoundary(float value, int width)
{
    if (std::isnan(value))
        return 0;
    const double v = std::clamp(static_cast<double>(value), -1.0, static_cast<double>(width) + 1.0);
    const double whole = std::trunc(v);
    const double boundary = whole == v ? whole : whole + 1.0;
    return static_cast<int>(std::clamp(boundary, 0.0, static_cast<double>(width)));
}

TwistMotion::TwistMotion(int width, int frames, TwistDirection direction)
    : width_(width)
    , direction_(direction)
{
    const float w = static_cast<float>(width);
    const float n = static_cast<float>(std::max(frames, 1));
    if (direction == TwistDirection::LeftToRight) {
        line_ = -0.25f * w;
        move_ = 1.5f * w / n;
    } else {
        line_ = 1.25f * w;
        move_ = -1.5f * w / n;
    }
}

TwistFrame TwistMotion::Next()
{
    line_ += move_;
    const float quarter = 0.25f * static_cast<float>(width_);
    TwistFrame frame;
    frame.line = line_;
    frame.x1 = TwistBoundary(line_ - quarter, width_);
    frame.x2 = TwistBoundary(line_, width_);
    frame.x3 = TwistBoundary(line_ + quarter, width_);
    // The side the line has already crossed shows the incoming picture.
    const bool leftToRight = direction_ == TwistDirection::LeftToRight;
    frame.left = leftToRight ? TwistSource::Incoming : TwistSource::Outgoing;
    frame.right = leftToRight ? TwistSource::Outgoing : TwistSource::Incoming;
    return frame;
}

RenderResult RenderTwist(RenderContext& c)
{
    const TwistDirection direction = TwistDirectionFrom(CurrentTransition(c).param);
    const QRgb background = 0xFF000000u | CurrentBackground(c); // the work bitmap is opaque
    QImage outgoing;
    QImage work; // the frame is composed here, then copied onto the frame in one draw
    std::optional<TwistMotion> motion;
    std::vector<LineSpan> leftSpans;
    std::vector<LineSpan> rightSpans;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        work = QImage(c.drawing.rectScreen.size(), QImage::Format_RGB32);
        motion.emplace(c.drawing.rectScreen.width(), c.step.transitionFrames, direction);
    };
    frames.draw = [&](int) {
        const TwistFrame frame = motion->Next();
        const int w = work.width();
        const int h = work.height();
        const float scale = TwistScale(w, h);
        const QImage& incoming = c.drawing.pictureState.effectCanvas;
        const auto picture = [&](TwistSource source) -> const QImage& {
            return source == TwistSource::Incoming ? incoming : outgoing;
        };
        {
            // The unscaled parts are plain copies; every other column is a squeezed span.
            QPainter painter(&work);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            const QRect leftPart(0, 0, frame.x1, h);
            const QRect rightPart(frame.x3, 0, w - frame.x3, h);
            if (!leftPart.isEmpty())
                painter.drawImage(leftPart.topLeft(), picture(frame.left), leftPart);
            if (!rightPart.isEmpty())
                painter.drawImage(rightPart.topLeft(), picture(frame.right), rightPart);
        }
        leftSpans.clear();
        rightSpans.clear();
        for (int j = frame.x1; j < frame.x3; ++j) {
            const float distance = frame.line - static_cast<float>(j);
            const TwistColumn column = SqueezedColumn(h, scale, distance);
            (j < frame.x2 ? leftSpans : rightSpans).push_back({ j, j, column.top, column.length });
        }
        // Above and below a squeezed column lies the background.
        ResampleLines(picture(frame.left), work, LineAxis::Columns, leftSpans, background);
        ResampleLines(picture(frame.right), work, LineAxis::Columns, rightSpans, background);
        c.drawing.frameGraphics->drawImage(QPoint(0, 0), work);
    };
    return RunTransitionSchedule(c, IncomingPicture::Still, frames);
}

} // namespace slidecaster
