// The tapered face of Flip, Fly and Rotate in: one resampling pass against one scaled slice per line.
#include "render/transitions/FlipFaceBuffer.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace slidecaster;

namespace {

// Smooth gradients with a few hard edges, so that both placement and interpolation show.
QImage Pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int band = (x / 16 + y / 12) % 2 ? 60 : 0;
            image.setPixel(x, y,
                qRgb((x * 255) / std::max(1, size.width() - 1), (y * 255) / std::max(1, size.height() - 1),
                    band + 100));
        }
    return image;
}

// The face as drawn one one-pixel slice at a time, each scaled into its own rectangle.
QImage SlicedFace(const QImage& picture, LineAxis axis, float rho, InsetOrigin origin, QRgb fill)
{
    QImage face(picture.size(), QImage::Format_RGB32);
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

struct Difference {
    int differing = 0;
    int worst = 0;
};

Difference Compare(const QImage& a, const QImage& b, int tolerance)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int delta = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
            d.worst = std::max(d.worst, delta);
            if (delta > tolerance)
                ++d.differing;
        }
    return d;
}

} // namespace

TEST(FlipFaceBuffer, MatchesOneScaledSlicePerLine)
{
    struct Case {
        LineAxis axis;
        float rho;
        InsetOrigin origin;
        QSize size;
    };
    // Rho values of a Flip mid-turn, a Fly face on the floor and a Rotate in start, at odd sizes.
    const Case cases[] = {
        { LineAxis::Columns, 0.231f * 0.5f * 90 / 120, InsetOrigin::Near, { 120, 90 } },
        { LineAxis::Columns, 0.2f * 90 / 121, InsetOrigin::Far, { 121, 90 } },
        { LineAxis::Rows, 0.5f * 0.5f * 160 / 97, InsetOrigin::Far, { 160, 97 } },
        { LineAxis::Rows, 0.1f, InsetOrigin::Near, { 64, 48 } },
        { LineAxis::Columns, 0.0f, InsetOrigin::Near, { 33, 20 } },
    };
    const QRgb fill = qRgb(10, 20, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.axis == LineAxis::Columns ? "columns" : "rows") << " rho "
                                          << c.rho << " at " << c.size.width() << "x" << c.size.height());
        const QImage picture = Pattern(c.size);
        QImage fast(c.size, QImage::Format_RGB32);
        fast.fill(fill);
        DrawTaperedLines(picture, fast, c.axis, c.rho, c.origin);
        const QImage reference = SlicedFace(picture, c.axis, c.rho, c.origin, fill);
        // Both sample bilinearly; they may round the pixel at a line's end differently.
        const Difference d = Compare(fast, reference, 24);
        const int lines = c.axis == LineAxis::Columns ? c.size.width() : c.size.height();
        EXPECT_LE(d.differing, lines) << "worst channel difference " << d.worst;
        if (d.differing > lines) {
            fast.save("tapered-fast.png");
            reference.save("tapered-reference.png");
        }
    }
}

TEST(FlipFaceBuffer, LeavesTheFillOutsideTheTaperAndSkipsAnEmptyTarget)
{
    const QImage picture = Pattern({ 40, 30 });
    QImage face(picture.size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    // Line 39 (of 40 columns) inset by 39 x 0.3 = 11.7 at both ends: rows 0..11 and 18..29 stay clear.
    DrawTaperedLines(picture, face, LineAxis::Columns, 0.3f, InsetOrigin::Near);
    EXPECT_EQ(qAlpha(face.pixel(39, 5)), 0);
    EXPECT_EQ(qAlpha(face.pixel(39, 15)), 255);
    EXPECT_EQ(qAlpha(face.pixel(0, 0)), 255);

    QImage frame(40, 30, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    DrawFaceInto(painter, picture, QRectF(20, 0, 0, 30));
    DrawFaceInto(painter, picture, QRectF(20, 0, -5, 30));
    painter.end();
    EXPECT_EQ(frame.pixel(18, 10), qRgb(0, 0, 0));
}
