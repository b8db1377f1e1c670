// Polygon: piece directions, the one-pass composition against drawing every piece, and real frames.
#include "render/RenderHarness.h"
#include "render/transitions/PolygonGeometry.h"
#include "support/PixelCheck.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Builds a deterministic test picture in which red climbs with x, green climbs with y and blue is
// a 10-pixel checkerboard of 0 and 200. The seed shifts red by seed and green by 3 × seed, so
// seeds 1 and 90 differ everywhere; for example, seed 90 at the origin gives red 90 and green 14.
QImage Pattern(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(
                x, y, qRgb((x * 7 + seed) % 256, (y * 5 + seed * 3) % 256, ((x / 10 + y / 10) % 2) * 200));
    return image;
}

// Every piece cut into its own transparent frame-sized bitmap through its clip path, then drawn at
// its offset over the picture underneath.
QImage ReferenceFrame(const QImage& under, const QImage& picture, const std::vector<PolygonPiece>& pieces,
    const std::vector<QPointF>& offsets)
{
    // Draws into a copy so `under` stays unchanged. Pieces are drawn in index order, so where they
    // overlap, a later piece covers an earlier one.
    QImage frame = under.copy();
    QPainter painter(&frame);
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The bitmap is premultiplied ARGB and filled transparent, so everything outside the clip
        // path leaves `frame` untouched when the piece is drawn.
        QImage piece(picture.size(), QImage::Format_ARGB32_Premultiplied);
        piece.fill(Qt::transparent);
        {
            QPainter cut(&piece);
            cut.setClipPath(PolygonPiecePath(pieces[i], picture.size()));
            cut.drawImage(QPoint(0, 0), picture);
        }
        // Offsets are rounded to whole pixels, so each piece lands on the pixel grid without
        // resampling.
        painter.drawImage(QPointF(std::round(offsets[i].x()), std::round(offsets[i].y())), piece);
    }
    return frame;
}

// Counts pixels whose largest channel difference exceeds `tolerance`, so a tolerance of 0 counts
// every difference. `b` must be at least as large as `a`.
int DifferingPixels(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q)) })
                > tolerance)
                ++count;
        }
    return count;
}

} // namespace

TEST(PolygonGeometry, PiecesMoveAlongTheirMiddleDirections)
{
    struct Case {
        int n;
        std::vector<int> directions;
    };
    // Each direction lies in the middle of its piece's span. For n = 4 the spans are 90 degrees
    // wide, giving 45 + 90k; for n = 3 they are 120 degrees wide, giving 60 + 120k.
    const Case cases[] = { { 4, { 45, 135, 225, 315 } }, { 3, { 60, 180, 300 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const std::vector<PolygonPiece> pieces = PolygonPieces(c.n, { 224, 168 }, 50);
        ASSERT_EQ(pieces.size(), c.directions.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].direction, c.directions[i]);
            // r = 140 for 224 x 168; angles clockwise with y down, so 45 degrees moves right and down.
            const double radians = c.directions[i] * 3.14159265358979 / 180.0;
            // `moveX` and `moveY` are the per-frame displacement, r / N along the direction. Here
            // r = √(112² + 84²) = 140, so at 45 degrees each is about 140 × 0.7071 / 50 ≈ 1.98.
            EXPECT_NEAR(pieces[i].moveX, 140.0 * std::cos(radians) / 50, 1e-4);
            EXPECT_NEAR(pieces[i].moveY, 140.0 * std::sin(radians) / 50, 1e-4);
        }
    }
    // Piece 0 starts half a span (45 degrees) before its 45-degree direction.
    EXPECT_FLOAT_EQ(PolygonPieces(4, { 224, 168 }, 50)[0].startAngle, -45.0f);
}

TEST(PolygonGeometry, PieceCountsOutsideThreeToNineAreClamped)
{
    // Counts below 3 become 3, and counts above 9 become 9.
    EXPECT_EQ(PolygonPieceCount(0), 3);
    EXPECT_EQ(PolygonPieceCount(2), 3);
    EXPECT_EQ(PolygonPieceCount(7), 7);
    EXPECT_EQ(PolygonPieceCount(40), 9);
    EXPECT_EQ(PolygonPieces(40, { 10, 10 }, 1).size(), 9u);
    EXPECT_EQ(PolygonDirectionOf(1), PolygonDirection::FlyOut);
    EXPECT_EQ(PolygonDirectionOf(3), PolygonDirection::FlyIn);
}

TEST(PolygonGeometry, PiecesAreNotMirrored)
{
    // n = 4: piece 0 spans -45 .. 135 degrees, clockwise from +x with y down: it holds the points
    // right of and below the centre, not those above or left of it.
    const PolygonPiece piece = PolygonPieces(4, { 100, 100 }, 10)[0];
    const QPainterPath path = PolygonPiecePath(piece, { 100, 100 });
    // In a 100 × 100 frame, (90, 50) lies right of the centre and (50, 90) lies below it.
    EXPECT_TRUE(path.contains(QPointF(90, 50)));
    EXPECT_TRUE(path.contains(QPointF(50, 90)));
    EXPECT_FALSE(path.contains(QPointF(50, 10)));
    EXPECT_FALSE(path.contains(QPointF(10, 50)));
}

TEST(PolygonComposition, OnePassMatchesDrawingEveryPiece)
{
    // The odd size puts the centre off a pixel boundary, which exercises the rounding.
    const QSize sizes[] = { { 224, 168 }, { 101, 77 } };
    for (const QSize size : sizes) {
        const QImage under = Pattern(size, 1);
        const QImage picture = Pattern(size, 90);
        for (int n = 3; n <= 9; ++n) {
            // 40 × progress × move is the displacement after 40 × progress of the 40 frames, so 0
            // and 1 are the start and the end.
            for (const double progress : { 0.0, 0.02, 0.3, 0.75, 1.0 }) {
                SCOPED_TRACE(::testing::Message()
                    << n << " pieces at " << progress << ", " << size.width() << "x" << size.height());
                const std::vector<PolygonPiece> pieces = PolygonPieces(n, size, 40);
                std::vector<QPointF> offsets;
                for (const PolygonPiece& piece : pieces)
                    offsets.emplace_back(40 * progress * piece.moveX, 40 * progress * piece.moveY);
                QImage fast(size, QImage::Format_RGB32);
                ComposePolygonFrame(under, picture, pieces, offsets, fast);
                const QImage reference = ReferenceFrame(under, picture, pieces, offsets);
                // Pixels whose centre lies on a piece's edge may fall either way: at most a few per
                // edge and row or column.
                const int differing = DifferingPixels(fast, reference, 0);
                // For example, with n = 4 at 224 × 168 the limit is 4 × 392 / 5 = 313 pixels.
                const int limit = n * (size.width() + size.height()) / 5;
                EXPECT_LE(differing, limit);
                // Both images are saved only on failure, for inspection.
                if (differing > limit) {
                    fast.save("polygon-fast.png");
                    reference.save("polygon-reference.png");
                }
            }
        }
    }
}

class PolygonFrames : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    // `param` carries the piece count and `param2` the direction, which `PolygonDirectionOf` maps
    // so that 1 flies out and 0 does not.
    StepRun Run(int number, int direction)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 10;
        setup.param = number;
        setup.param2 = direction;
        setup.transitionSeconds = 2; // N = 50
        return RenderOneStep(setup);
    }
};

TEST_F(PolygonFrames, FlyingOutOpensAHoleInTheCentre)
{
    const StepRun run = Run(4, 1);
    ASSERT_EQ(run.result, kRenderOk);
    // Frame 24: every piece moved by 0.5 r = 70 pixels along a diagonal, so the hole is the diamond
    // |dx| + |dy| < 99 about the centre.
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(92, 64, 40, 40), blue, 2, "polygon-out-hole"));
    // At (4, 84), dx = 108 exceeds 99, so the left edge is still covered by the outgoing red.
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(0, 74, 8, 20), red, 2, "polygon-out-side"));
    // Frame 49 is the last transition frame, by which point every piece has left the frame.
    EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2, "polygon-out-end"));
}

TEST_F(PolygonFrames, FlyingInClosesTheHole)
{
    const StepRun run = Run(4, 0);
    ASSERT_EQ(run.result, kRenderOk);
    // At the first frame, the centre still shows the outgoing red through the open hole.
    EXPECT_TRUE(RegionIs(run.frames[0], QRect(60, 40, 104, 88), red, 2, "polygon-in-start"));
    // By frame 24 the hole has shrunk but still shows red in a 20 × 20 square about the centre,
    // while the pieces already cover the sides.
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(102, 74, 20, 20), red, 2, "polygon-in-hole"));
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(0, 74, 8, 20), blue, 2, "polygon-in-side"));
    EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2, "polygon-in-end"));
}
