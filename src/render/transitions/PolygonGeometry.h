// Polygon: the pieces (half-discs of the circle around the frame) and how far each moves per frame.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>
#include <vector>

namespace slidecaster {

// number: 3..9 pieces, default 7; values outside are drawn as the nearest of 3 and 9.
// direction: 0 Fly in (the pieces close the hole over the outgoing picture; incoming still),
// 1 Fly out (the outgoing picture's pieces move apart over the incoming one; incoming live);
// default 0. Any other direction draws as Fly in.
enum class PolygonDirection { FlyIn = 0, FlyOut = 1 };

inline constexpr int kPolygonMinPieces = 3;
inline constexpr int kPolygonMaxPieces = 9;

[[nodiscard]] int PolygonPieceCount(int number);
[[nodiscard]] constexpr PolygonDirection PolygonDirectionOf(int direction)
{
    return direction == static_cast<int>(PolygonDirection::FlyOut) ? PolygonDirection::FlyOut
                                                                   : PolygonDirection::FlyIn;
}

struct PolygonPiece {
    float startAngle = 0.0f; // degrees clockwise from +x (y down); the pie sweeps 180 degrees from here
    int direction = 0; // whole degrees, the pie's middle direction truncated
    float moveX = 0.0f; // per frame, outward: r cos(direction) / N
    float moveY = 0.0f; // r sin(direction) / N
};

// The pieces of a w x h frame moving apart by r = half the frame diagonal over `frames` frames
// (frames > 0); `pieces` in 3..9.
[[nodiscard]] std::vector<PolygonPiece> PolygonPieces(int pieces, QSize frame, int frames);

// The half-disc of piece `piece` on the circle around the frame, for clipping.
[[nodiscard]] QPainterPath PolygonPiecePath(const PolygonPiece& piece, QSize frame);

// Composes one frame in a single pass: `under` everywhere, and over it, per pixel, the topmost piece
// (highest index) that covers it once moved to its offset (rounded to whole pixels). Every image is
// frame-sized and opaque; `out` is RGB32 and frame-sized.
void ComposePolygonFrame(const QImage& under, const QImage& picture, const std::vector<PolygonPiece>& pieces,
    const std::vector<QPointF>& offsets, QImage& out);

} // namespace slidecaster
