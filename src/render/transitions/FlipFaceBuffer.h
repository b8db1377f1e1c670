// The tapered face of Flip, Fly and Rotate in: a picture whose lines are each inset at both ends,
// drawn scaled into the face's rectangle.
#pragma once

#include "render/transitions/LineResample.h"

#include <QImage>
#include <QRectF>

namespace slidecaster {

// Which end of the face has the widest inset: line j is inset by j x rho (Near: line 0 is full) or by
// (e - j) x rho (Far: the last line is nearly full), e = the number of lines of the picture.
enum class InsetOrigin { Near, Far };

// Draws the face onto `canvas` (32-bit, any size): line j of `picture` (a column for
// LineAxis::Columns, a row for Rows), inset at both ends, as the face buffer holding those lines
// would look drawn scaled into `target`. Each canvas line inside the target takes the face line
// under its centre, resampled once straight to its final place and length; the canvas outside the
// face is left as it is. Nothing is drawn for a target without area.
void DrawTaperedFace(const QImage& picture, QImage& canvas, LineAxis axis, float rho, InsetOrigin origin,
    const QRectF& target);

// Copies the pixels of `source` into `target` (both 32-bit, same size); nothing otherwise.
void CopyPixels(const QImage& source, QImage& target);

} // namespace slidecaster
