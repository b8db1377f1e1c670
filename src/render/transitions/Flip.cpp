// Flip: the picture turns like a card about its vertical or horizontal centre line.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/FlipFaceBuffer.h"
#include "render/transitions/FlipGeometry.h"
#include "render/transitions/TransitionSchedule.h"

#include <optional>

namespace slidecaster {

// The first half is frames / 2 and the second half is the rest; for example, 9 frames give 4
// outgoing frames and 5 incoming frames.
FlipMotion::FlipMotion(FlipAxis axis, int width, int height, int frames)
    : axis_(axis)
    , across_(static_cast<float>(axis == FlipAxis::Vertical ? width : height))
    , along_(static_cast<float>(axis == FlipAxis::Vertical ? height : width))
    , firstHalf_(frames / 2)
    , secondHalf_(frames - frames / 2)
{
    // The face starts flat, spanning 0..across, with both edges spanning 0..along.
    value_ = { 0.0f, across_, 0.0f, along_, 0.0f, along_ };
    // With one frame, firstHalf_ is 0 and no rate is set here; Next sets the second-half rate on
    // its first call.
    if (firstHalf_ > 0) {
        const float n = static_cast<float>(firstHalf_);
        // Over the first half the face narrows to the centre line. The first edge grows to
        // −0.15..1.15 of along and the second edge shrinks to 0.35..0.65.
        rate_ = { 0.5f * across_ / n, -0.5f * across_ / n, -0.15f * along_ / n, 0.15f * along_ / n,
            0.35f * along_ / n, -0.35f * along_ / n };
    }
}

void FlipMotion::Apply(const Values& rate)
{
    value_.faceNear += rate.faceNear;
    value_.faceFar += rate.faceFar;
    value_.firstLow += rate.firstLow;
    value_.firstHigh += rate.firstHigh;
    value_.secondLow += rate.secondLow;
    value_.secondHigh += rate.secondHigh;
}

FlipFrame FlipMotion::Next()
{
    // At the edge-on frame the face width is 0 and the edges swap lengths. Setting exact values
    // drops the float error accumulated in the first half. The second-half rates bring both edges
    // back to 0..along.
    if (frame_ == firstHalf_) {
        // The edge-on moment: the incoming face starts turning into view.
        value_ = { 0.5f * across_, 0.5f * across_, 0.35f * along_, 0.65f * along_, -0.15f * along_,
            1.15f * along_ };
        const float n = static_cast<float>(secondHalf_);
        rate_ = { -0.5f * across_ / n, 0.5f * across_ / n, -0.35f * along_ / n, 0.35f * along_ / n,
            0.15f * along_ / n, -0.15f * along_ / n };
    }
    Apply(rate_);
    const bool first = frame_ < firstHalf_;
    ++frame_;

    const float longLow = first ? value_.firstLow : value_.secondLow;
    const float longLength
        = first ? value_.firstHigh - value_.firstLow : value_.secondHigh - value_.secondLow;
    const float shortLength
        = first ? value_.secondHigh - value_.secondLow : value_.firstHigh - value_.firstLow;
    FlipFrame result;
    result.face = first ? FlipFace::Outgoing : FlipFace::Incoming;
    // Over `across` lines the inset grows to (1 − short/long) × along / 2 at each end, so the last
    // line keeps short/long of the full length. For example, edges 1.3 and 0.3 leave 0.3/1.3 of
    // it. The check avoids dividing by zero.
    if (longLength > 0.0f && across_ > 0.0f)
        result.rho = (1.0f - shortLength / longLength) * along_ * 0.5f / across_;
    const float faceLength = value_.faceFar - value_.faceNear;
    // The face spans faceNear..faceFar across the turn and the longer edge along it.
    result.target = axis_ == FlipAxis::Vertical ? QRectF(value_.faceNear, longLow, faceLength, longLength)
                                                : QRectF(longLow, value_.faceNear, longLength, faceLength);
    return result;
}

RenderResult RenderFlip(RenderContext& c)
{
    const FlipAxis axis = FlipAxisOf(CurrentTransition(c).param);
    const LineAxis lines = axis == FlipAxis::Vertical ? LineAxis::Columns : LineAxis::Rows;
    const QRgb background = CurrentBackground(c);
    QImage outgoing;
    QImage composed;
    std::optional<FlipMotion> motion;

    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        composed = QImage(c.drawing.rectScreen.size(), QImage::Format_RGB32);
        motion.emplace(
            axis, c.drawing.rectScreen.width(), c.drawing.rectScreen.height(), c.step.transitionFrames);
    };
    frames.draw = [&](int) {
        const FlipFrame frame = motion->Next();
        const bool outgoingFace = frame.face == FlipFace::Outgoing;
        // Refilling with the background each frame clears the area beside the narrowing face.
        composed.fill(QColor(background));
        DrawTaperedFace(outgoingFace ? outgoing : c.drawing.pictureState.effectCanvas, composed, lines,
            frame.rho, outgoingFace ? InsetOrigin::Near : InsetOrigin::Far, frame.target);
        c.drawing.frameGraphics->drawImage(QPoint(0, 0), composed);
    };
    return RunTransitionSchedule(c, IncomingPicture::Still, frames);
}

} // namespace slidecaster
