// The drawing every display frame does, on opaque RGB32 images, without QPainter: its raster engine
// splits each call into tasks for a thread pool, which costs more in hand-offs than it gains while
// the encoder keeps both cores busy, and its scaled drawing is three times slower than this.
#pragma once

#include <QImage>
#include <QRectF>
#include <cstdint>

namespace slidecaster {

// Every pixel of `frame` (RGB32) set to `colour`, made opaque.
void FillFrame(QImage& frame, QRgb colour);

// Draws the opaque `picture` (RGB32) stretched over `target` on `frame` (RGB32), as QPainter does
// with smooth transformation and no antialiasing: each frame pixel whose centre lies inside
// `target` takes the bilinear sample of the picture at the matching point, edges clamped; the
// others keep their value. Weights have 8 bits.
void DrawScaledPicture(QImage& frame, const QImage& picture, const QRectF& target);

// The same turned by `degrees` about the frame's centre (clockwise on screen for a positive angle, as
// QPainter with QTransform::rotate): pixels whose centre falls outside the turned target keep their
// value. Pictures above 32767 pixels a side are not drawn.
void DrawTurnedPicture(QImage& frame, const QImage& picture, const QRectF& target, double degrees);

// True when DrawScaledPicture with this target sets every pixel of a frame of `size`.
bool CoversFrame(const QRectF& target, QSize size);

// frame = from x (256 - weight) / 256 + to x weight / 256 per channel, weight 0..256; all three
// RGB32 of one size (`frame` may be `from` or `to`).
void MixFrames(QImage& frame, const QImage& from, const QImage& to, int weight);
// The same with a plate of one colour (made opaque) in place of `to`.
void MixFrameWithColour(QImage& frame, const QImage& from, QRgb colour, int weight);

// The portable versions of the above, which the vector versions match byte for byte.
namespace reference {
void DrawScaledPicture(QImage& frame, const QImage& picture, const QRectF& target);
void DrawTurnedPicture(QImage& frame, const QImage& picture, const QRectF& target, double degrees);
void MixFrames(QImage& frame, const QImage& from, const QImage& to, int weight);
} // namespace reference

} // namespace slidecaster
