// Image effects: set up per step, moved frame by frame, drawn onto the effect canvas.
#pragma once

#include "model/ImageEffectKind.h"
#include "render/PictureState.h"

#include <QRgb>
#include <QSize>

namespace slidecaster {

// Sets the fitted size, the start rectangle and the per-frame steps of effect `kind` over
// `frames` frames for a picture of `picture` pixels (0 x 0 when it could not be read). Kinds above
// 20 keep the previous size and rectangle. A step of 0 frames gets no movement.
void SetUpImageEffect(ImageEffectKind kind, PictureState& state, int frames, QSize picture);

// Moves the rectangle by `frames` frames at once (geometry only). Kinds above 19 do not move.
void MoveImageEffect(PictureState& state, ImageEffectKind kind, int frames);

// Fills the canvas with `background` and draws the fitted bitmap at the rectangle, turned by
// frameNumber x stepAngle degrees (clockwise) about the frame centre for the rotating kinds.
void DrawImageEffect(PictureState& state, ImageEffectKind kind, int frameNumber, QRgb background);

// One frame: move once, then draw at rotation `frameNumber`.
void StepImageEffect(PictureState& state, int frameNumber, ImageEffectKind kind, QRgb background);

// `frames` frames at once: move by that many, then draw at rotation `frames`.
void AdvanceImageEffect(PictureState& state, int frames, ImageEffectKind kind, QRgb background);

} // namespace slidecaster
