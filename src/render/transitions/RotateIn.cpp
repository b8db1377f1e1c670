// Rotate in: the incoming picture widens from the centre line while turning to face the viewer.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/FlipFaceBuffer.h"
#include "render/transitions/RotateInGeometry.h"
#include "render/transitions/TransitionSchedule.h"

#include <optional>

namespace slidecaster {

// The face starts as a zero-width line at the centre, and each side moves out by 0.5 w / frames
// per frame, reaching full width on the last frame. The moving edge starts 0.6 h long (Clockwise)
// or 1.4 h long (Anticlockwise) and changes by 0.4 h / frames per frame, ending at h.
RotateInMotion::RotateInMotion(RotateInTurn turn, int width, int height, int frames)
    : turn_(turn)
    , w_(static_cast<float>(width))
    , h_(static_cast<float>(height))
{
    const float n = static_cast<float>(frames);
    faceLeft_ = 0.5f * w_;
    faceRight_ = 0.5f * w_;
    faceRate_ = 0.5f * w_ / n;
    if (turn_ == RotateInTurn::Clockwise) {
        edgeTop_ = 0.2f * h_;
        edgeBottom_ = 0.8f * h_;
        edgeRate_ = -0.2f * h_ / n;
    } else {
        edgeTop_ = -0.2f * h_;
        edgeBottom_ = 1.2f * h_;
        edgeRate_ = 0.2f * h_ / n;
    }
}

RotateInFrame RotateInMotion::Next()
{
    faceLeft_ -= faceRate_;
    faceRight_ += faceRate_;
    edgeTop_ += edgeRate_;
    edgeBottom_ -= edgeRate_;
    const float moving = edgeBottom_ - edgeTop_;
    const float rightLength = turn_ == RotateInTurn::Clockwise ? moving : h_;
    const float leftLength = turn_ == RotateInTurn::Clockwise ? h_ : moving;
    RotateInFrame result;
    // rho insets the shorter edge by half the length difference. E.g. w = 200, h = 100, 10 frames,
    // Clockwise: the first moving edge is 64 long, rho = 0.36 x 50 / 200 = 0.09, and column 199 is
    // inset about 18 at each end. rho reaches 0 once the moving edge reaches h.
    if (leftLength > 0.0f && w_ > 0.0f)
        result.rho = (1.0f - rightLength / leftLength) * h_ * 0.5f / w_;
    // Anticlockwise puts the largest inset at column 0, while Clockwise puts it at the last
    // column.
    result.insetFromFar = turn_ == RotateInTurn::Anticlockwise;
    result.target = QRectF(faceLeft_, 0.0, faceRight_ - faceLeft_, h_);
    return result;
}

RenderResult RenderRotateIn(RenderContext& c)
{
    const RotateInTurn turn = RotateInTurnOf(CurrentTransition(c).param);
    QImage outgoing;
    QImage composed;
    std::optional<RotateInMotion> motion;

    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        composed = QImage(c.drawing.rectScreen.size(), QImage::Format_RGB32);
        motion.emplace(
            turn, c.drawing.rectScreen.width(), c.drawing.rectScreen.height(), c.step.transitionFrames);
    };
    // Each Next call advances the motion by one frame, so draw must run once per frame, in order.
    frames.draw = [&](int) {
        // Around the face (where the face buffer is transparent) the outgoing picture shows.
        const RotateInFrame frame = motion->Next();
        CopyPixels(outgoing, composed);
        DrawTaperedFace(c.drawing.pictureState.effectCanvas, composed, LineAxis::Columns, frame.rho,
            frame.insetFromFar ? InsetOrigin::Far : InsetOrigin::Near, frame.target);
        c.drawing.frameGraphics->drawImage(QPoint(0, 0), composed);
    };
    return RunTransitionSchedule(c, IncomingPicture::Still, frames);
}

} // namespace slidecaster
