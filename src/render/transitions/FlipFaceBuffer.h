// The tapered face buffer of Flip, Fly and Rotate in: a picture's lines, each inset at both ends, then
// drawn scaled into the face's rectangle.
#pragma once

#include "render/transitions/LineResample.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace slidecaster {

// Which end of the face has the widest inset: line j is inset by j x rho (Near: line 0 is full) or by
// (e - j) x rho (Far: the last line is nearly full), e = the number of lines.
enum class InsetOrigin { Near, Far };

// Line j of `picture` (a column for LineAxis::Columns, a row for Rows) stretched into line j of
// `face` between the insets; the rest of `face` is left as it is (fill it first). `face` has the
// picture's size. One resampling pass instead of one scaled one-pixel slice per line.
void DrawTaperedLines(const QImage& picture, QImage& face, LineAxis axis, float rho, InsetOrigin origin);

// Draws `face` scaled into `target` with smooth scaling; nothing when the target has no area.
void DrawFaceInto(QPainter& painter, const QImage& face, const QRectF& target);

} // namespace slidecaster
