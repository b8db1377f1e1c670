// The tapered face of Flip, Fly and Rotate in: one resample per line against the face buffer of one-pixel
// slices drawn scaled into the face's rectangle.
#include "render/transitions/FlipFaceBuffer.h"

#include "support/PixelCheck.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace slidecaster;
using slidecaster::testing::Compare;
using slidecaster::testing::Difference;

namespace {

// Smooth gradients with a ripple, so that both placement and interpolation show.
QImage Pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int ripple = std::abs((x + 2 * y) % 40 - 20) * 6; // triangle wave, 6 per pixel
            image.setPixel(x, y,
                qRgb((x * 255) / std::max(1, size.width() - 1), (y * 255) / std::max(1, size.height() - 1),
                    ripple + 60));
        }
    return image;
}

// The face as drawn one one-pixel slice at a time, each scaled into its own rectangle.
QImage SlicedFace(const QImage& picture, LineAxis axis, float rho, InsetOrigin origin, QRgb fill)
{
    QImage face(picture.size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(fill);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool columns = axis == LineAxis::Columns;
    const int lines = columns ? picture.width() : picture.height();
    const float along = static_cast<float>(columns ? picture.height() : picture.width());
    for (int j = 0; j < lines; ++j) {
        QImage slice(columns ? QSize(1, picture.height()) : QSize(picture.width(), 1), QImage::Format_RGB32);
        {
            QPainter cut(&slice);
            cut.drawImage(columns ? QPointF(-j, 0) : QPointF(0, -j), picture);
        }
        const float inset = static_cast<float>(origin == InsetOrigin::Near ? j : lines - j) * rho;
        const QRectF target
            = columns ? QRectF(j, inset, 1, along - 2 * inset) : QRectF(inset, j, along - 2 * inset, 1);
        if (target.width() > 0 && target.height() > 0)
            painter.drawImage(target, slice);
    }
    return face;
}

} // namespace

// The slow way the one-pass resampler must match: cut the picture into a buffer of slices, then let
// QPainter scale that buffer into the target.
QImage ReferenceFace(
    const QImage& picture, QImage canvas, LineAxis axis, float rho, InsetOrigin origin, const QRectF& target)
{
    QImage face = SlicedFace(picture, axis, rho, origin, qRgba(0, 0, 0, 0));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, face);
    return canvas;
}

TEST(FlipFaceBuffer, OneResamplePerLineMatchesScalingTheSlicedFaceBuffer)
{
    struct Case {
        const char* name;
        LineAxis axis;
        float rho;
        InsetOrigin origin;
        QSize size;
        QRectF target;
    };
    // A Flip mid-turn (near edge long), a Fly face on the floor, Rotate in widening, a card edge-on.
    const Case cases[] = {
        { "flip", LineAxis::Columns, (1 - 0.475f / 1.225f) * 90 * 0.5f / 120, InsetOrigin::Near, { 120, 90 },
            QRectF(45, -9.5, 30.5, 110.25) },
        { "flip rows", LineAxis::Rows, (1 - 0.475f / 1.225f) * 120 * 0.5f / 90, InsetOrigin::Far, { 120, 90 },
            QRectF(-13.5, 20.2, 147, 50.3) },
        { "fly", LineAxis::Rows, 0.5f * 160 * 0.5f / 97, InsetOrigin::Far, { 160, 97 },
            QRectF(24.4, 60.1, 111.2, 30.7) },
        { "rotate", LineAxis::Columns, 0.2f * 0.5f * 90 / 121, InsetOrigin::Near, { 121, 90 },
            QRectF(20.5, 0, 80, 90) },
        { "full", LineAxis::Columns, 0.0f, InsetOrigin::Near, { 64, 48 }, QRectF(0, 0, 64, 48) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = Pattern(c.size);
        QImage canvas(c.size, QImage::Format_RGB32);
        canvas.fill(qRgb(10, 20, 200));
        const QImage reference = ReferenceFace(picture, canvas, c.axis, c.rho, c.origin, c.target);
        DrawTaperedFace(picture, canvas, c.axis, c.rho, c.origin, c.target);
        // Across the lines the face line under each centre is taken instead of a blend of two (a few
        // levels on this picture), and the face's outline is not blended with what lies under it:
        // larger differences stay on the outline.
        const Difference d = Compare(canvas, reference, 32);
        const int limit = 2 * (c.size.width() + c.size.height());
        EXPECT_LE(d.pixelsOver, limit) << "worst channel difference " << d.largest;
        if (d.pixelsOver > limit) {
            canvas.save("tapered-fast.png");
            reference.save("tapered-reference.png");
        }
    }
}

TEST(FlipFaceBuffer, NothingOutsideTheFaceOrForAnEmptyTarget)
{
    const QImage picture = Pattern({ 40, 30 });
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    // Column 39 inset by 39 x 0.3 = 11.7 at both ends: rows 0..11 and 18..29 stay black.
    DrawTaperedFace(picture, canvas, LineAxis::Columns, 0.3f, InsetOrigin::Near, QRectF(0, 0, 40, 30));
    EXPECT_EQ(canvas.pixel(39, 5), qRgb(0, 0, 0));
    EXPECT_NE(canvas.pixel(39, 15), qRgb(0, 0, 0));
    EXPECT_NE(canvas.pixel(0, 0), qRgb(0, 0, 0));

    canvas.fill(Qt::black);
    DrawTaperedFace(picture, canvas, LineAxis::Columns, 0.0f, InsetOrigin::Near, QRectF(20, 0, 0, 30));
    DrawTaperedFace(picture, canvas, LineAxis::Rows, 0.0f, InsetOrigin::Near, QRectF(20, 0, -5, 30));
    DrawTaperedFace(picture, canvas, LineAxis::Rows, 0.0f, InsetOrigin::Near, QRectF(50, 40, 10, 10));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(canvas.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}
