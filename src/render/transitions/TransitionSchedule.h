// The frame schedule every transition renderer shares: N transition frames, then the display frames.
#pragma once

#include "render/RenderContext.h"

#include <functional>

namespace slidecaster {

// Live: the incoming picture keeps moving under its effect during the transition.
// Still: it shows, throughout the transition, where its effect stands after N frames.
enum class IncomingPicture { Live, Still };

// The outgoing image: a copy of the last frame emitted. Take it before drawing anything.
QImage TakeOutgoingImage(const RenderContext& context);

struct TransitionFrames {
    // Called once before the first transition frame (after the incoming picture is loaded and, when
    // still, advanced): where work that needs the incoming image is set up. Not called when N = 0.
    std::function<void()> setUp;
    // Composes transition frame t (0..N-1) on drawing.frameGraphics; not called for an empty frame.
    std::function<void(int t)> draw;
};

// Loads the step's picture and runs the step: N = step.transitionFrames transition frames drawn by
// `frames.draw`, then the display frames. Returns 0, or the first non-zero EmitFrame result.
RenderResult RunTransitionSchedule(
    RenderContext& context, IncomingPicture incoming, const TransitionFrames& frames);

} // namespace slidecaster
