// The transition renderers, one per kind, and the table that picks one by kind.
#pragma once

#include "render/RenderContext.h"

namespace slidecaster {

// A renderer draws through context.drawing, reads context.step and hands every frame to EmitFrame (or
// runs RunTransitionSchedule); pacing, progress and decoding ahead stay with the frame clock.
using Renderer = RenderResult (*)(RenderContext&);

RenderResult RenderAlpha(RenderContext& context);
RenderResult RenderAccordion(RenderContext& context);
RenderResult RenderBlinds(RenderContext& context);
RenderResult RenderCircle(RenderContext& context);
RenderResult RenderClock(RenderContext& context);
RenderResult RenderCubeFly(RenderContext& context);
RenderResult RenderDiagonalSweep(RenderContext& context);
RenderResult RenderDoor(RenderContext& context);
RenderResult RenderFlip(RenderContext& context);
RenderResult RenderFly(RenderContext& context);
RenderResult RenderPolygon(RenderContext& context);
RenderResult RenderRotateIn(RenderContext& context);
RenderResult RenderShutter(RenderContext& context);
RenderResult RenderSpin(RenderContext& context);
RenderResult RenderSweep(RenderContext& context);
RenderResult RenderTwist(RenderContext& context);
RenderResult RenderWipe(RenderContext& context);
RenderResult RenderZoom(RenderContext& context);

// A hard cut: the step's frames are all display frames. Used for a kind without a renderer, so
// that no picture silently drops out of the video.
RenderResult RenderCut(RenderContext& context);

// The renderer of kind 0..17; RenderCut for any other kind.
Renderer RendererFor(int kind);

} // namespace slidecaster
