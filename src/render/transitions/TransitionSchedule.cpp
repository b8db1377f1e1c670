// The frame schedule every transition renderer shares.
#include "render/transitions/TransitionSchedule.h"

#include "render/ImageEffect.h"
#include "render/RenderSteps.h"
#include "render/Renderers.h"

#include <algorithm>

namespace slidecaster {

// The rectangle is cut out of the last emitted frame bitmap before anything new is drawn onto it.
QImage TakeOutgoingImage(const RenderContext& c)
{
    return c.drawing.frameBitmap.copy(c.drawing.rectScreen).convertToFormat(QImage::Format_RGB32);
}

RenderResult RunTransitionSchedule(RenderContext& c, IncomingPicture incoming, const TransitionFrames& frames)
{
    // Loaded before setUp runs, so setUp can rely on the incoming picture.
    LoadStepPicture(c);
    const int total = std::max(0, c.step.frames);
    // Transition frames come out of the step's frame count, never on top of it. The display frames
    // are the remaining total - transition.
    const int transition = std::clamp(c.step.transitionFrames, 0, total);
    const ImageEffectKind kind = CurrentImageEffect(c);
    const QRgb background = CurrentBackground(c);
    const bool drawable = c.drawing.frameGraphics && !c.drawing.rectScreen.isEmpty();
    PictureState& state = c.drawing.pictureState;

    // A still incoming picture is advanced by N frames once, up front, and is not stepped during
    // the transition.
    if (transition > 0) {
        if (incoming == IncomingPicture::Still)
            AdvanceImageEffect(state, transition, kind, background);
        if (frames.setUp)
            frames.setUp();
    }
    for (int t = 0; t < transition; ++t) {
        if (incoming == IncomingPicture::Live)
            StepImageEffect(state, c.step.effectFrame, kind, background);
        // Counted on every transition frame in both modes, so the display frames carry on from
        // effect frame N.
        ++c.step.effectFrame;
        if (drawable && frames.draw)
            frames.draw(t);
        if (const RenderResult result = EmitFrame(c); result != kRenderOk)
            return result;
    }
    // Encoding takes the display frames straight from the canvas; the frame bitmap gets the last one,
    // which the next step's transition starts from.
    const bool direct = c.renderMode == RenderMode::Encode && drawable;
    for (int t = transition; t < total; ++t) {
        StepImageEffect(state, c.step.effectFrame, kind, background);
        ++c.step.effectFrame;
        if (drawable && (!direct || t == total - 1))
            c.drawing.frameGraphics->drawImage(QPoint(0, 0), state.effectCanvas);
        const RenderResult result = direct ? EmitFrameOf(c, state.effectCanvas) : EmitFrame(c);
        if (result != kRenderOk)
            return result;
    }
    return kRenderOk;
}

// With zero transition frames, neither setUp nor draw is ever called, and every frame is a display
// frame.
RenderResult RenderCut(RenderContext& c)
{
    c.step.transitionFrames = 0;
    return RunTransitionSchedule(c, IncomingPicture::Live, {});
}

} // namespace slidecaster
