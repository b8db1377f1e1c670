// The frame clock: the fade-in of the first picture, one render step per further picture, and the
// operations every transition renderer shares (loading the step's picture, emitting frames).
#pragma once

#include "render/RenderContext.h"

namespace slidecaster {

// The step's transition, already concrete (a Random placeholder is resolved when the step starts).
const TransitionSettings& CurrentTransition(const RenderContext& context);
// The step's image effect, already concrete (one of 0..20).
ImageEffectKind CurrentImageEffect(const RenderContext& context);
QRgb CurrentBackground(const RenderContext& context);

// Resolves the step's choices for picture `pictureIndex`: a Random transition through
// CopyTransition, image effect 21 to a random kind 0..19 and any other kind outside 0..20 to 20.
void ResolveStepChoices(RenderContext& context);

// Shows the first picture: letterboxed (transition preview) or faded in from white over `step.frames`.
RenderResult BeginRender(RenderContext& context);

// Loads the step's picture, sets up its image effect over `step.frames` and builds the fitted bitmap.
void LoadStepPicture(RenderContext& context);

// Hands the frame to the sink (previews, paced) or the encoder (Encode), then checks the stop event.
RenderResult EmitFrame(RenderContext& context);
// Encode mode only: hands `frame` (frame-sized RGB32) to the encoder in place of the frame bitmap,
// which saves copying a finished effect canvas into it.
RenderResult EmitFrameOf(RenderContext& context, const QImage& frame);

// Slideshow preview: shows picture 0 again, result 0. Other modes: result 1.
RenderResult EndRender(RenderContext& context);

// Frames of step `index` (index >= 1) and of its transition at `rate`: whole rates give
// rate x seconds; other rates end every step at the show's running time rounded to a frame.
struct StepFrames {
    int step = 0;
    int transition = 0;
};
StepFrames FramesOfStep(const RenderSource& source, FrameRate rate, int index);
// Every frame of the run: the fade-in and all steps.
std::int64_t TotalRunFrames(const RenderSource& source, FrameRate rate);

// BeginRender, then one step per picture after the first. A rate of 0 or less gives result 1.
RenderResult RunRenderSteps(RenderContext& context, FrameRate rate, int pictureCount);

// The single step of a transition preview or contact sheet: picture A letterboxed, then the
// transition into picture B and its display frames. A kind outside 0..17 ends the run at once.
RenderResult RunTransitionStep(RenderContext& context, int rate);

} // namespace slidecaster
