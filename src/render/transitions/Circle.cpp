// Circle: the incoming picture shows through a circle growing from the centre, or through a ring
// closing toward it, behind a soft edge.
//   direction (param): 0 Small to big, 1 Big to small (default 0); any other value fades nothing,
//   so the outgoing picture stays for the whole transition.
//   width (param2): soft-edge width in pixels, 1..80 (default 40); 0 gives a hard edge; drawn
//   clamped to 0..80. Incoming picture live.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/CircleSweep.h"
#include "render/transitions/FadeStep.h"
#include "render/transitions/TransitionSchedule.h"

#include <optional>

namespace slidecaster {

RenderResult RenderCircle(RenderContext& c)
{
    const TransitionSettings& settings = CurrentTransition(c);
    const int direction = settings.param;
    const int softWidth = settings.param2;

    QImage outgoing;
    CirclePlan plan;
    std::optional<FadeByEntry> fade;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        const int w = c.drawing.rectScreen.width();
        const int h = c.drawing.rectScreen.height();
        plan = PlanCircle(w, softWidth, c.step.transitionFrames);
        fade.emplace(c.drawing.rectScreen.size(), plan.factor);
        // Every pixel's alpha follows from the sub-step at which the growing region reached it.
        CircleSweep sweep(w, h, direction, plan.step);
        sweep.FillEntries(*fade, SubStepsAfter(c.step.transitionFrames - 1, plan.subSteps));
    };
    frames.draw = [&](int t) {
        fade->Draw(*c.drawing.frameGraphics, c.drawing.pictureState.effectCanvas, outgoing,
            SubStepsAfter(t, plan.subSteps));
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
