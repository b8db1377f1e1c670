// Clock: one, two or four fingers sweep clockwise from twelve o'clock, uncovering the incoming
// picture behind a hard or soft edge.
//   fingerNumber (param): 0 one finger, 1 two, 2 four (default 2); any other value sweeps nothing,
//   so the outgoing picture stays for the whole transition.
//   useSmooth (param2): 1 soft edge, 0 hard edge (default 1). Incoming picture live.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/ClockSweep.h"
#include "render/transitions/FadeStep.h"
#include "render/transitions/TransitionSchedule.h"

#include <optional>

namespace slidecaster {

RenderResult RenderClock(RenderContext& c)
{
    const TransitionSettings& settings = CurrentTransition(c);
    const int fingerNumber = settings.param;
    const bool useSmooth = settings.param2 != 0;

    QImage outgoing;
    ClockPlan plan;
    std::optional<FadeByEntry> fade;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        plan = PlanClock(fingerNumber, useSmooth, c.step.transitionFrames);
        fade.emplace(c.drawing.rectScreen.size(), plan.factor);
        // Every pixel's alpha follows from the sub-steps at which a pie reached it (and, where pies
        // overlap, covered it a second time).
        FillClockEntries(*fade, plan, SubStepsAfter(c.step.transitionFrames - 1, plan.subSteps));
    };
    frames.draw = [&](int t) {
        fade->Draw(*c.drawing.frameGraphics, c.drawing.pictureState.effectCanvas, outgoing,
            SubStepsAfter(t, plan.subSteps));
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
