// Twist: the twist line and column boundaries, the squeeze, real frames, and the column resampling
// against drawing every column as its own scaled one-pixel bitmap.
#include "render/RenderHarness.h"
#include "render/transitions/TwistGeometry.h"
#include "support/PixelCheck.h"

#include <QPainter>
#include <cmath>

using namespace slidecaster;
using namespace slidecaster::testing;

// Here line = -0.25 × 224 + 0.03 × 224 = -49.28, left of the frame, so x1 and x2 sit at 0. A
// quarter width (56) past the line is 6.72, and the boundary rounding tested below (3.2 gives 4)
// takes it to 7.
TEST(TwistGeometry, FirstFrameOfFiftySqueezesTheLeftmostColumns)
{
    TwistMotion motion(224, 50, TwistDirection::LeftToRight);
    const TwistFrame first = motion.Next();
    EXPECT_NEAR(first.line, -0.25f * 224 + 0.03f * 224, 1e-4);
    EXPECT_EQ(first.x1, 0);
    EXPECT_EQ(first.x2, 0);
    EXPECT_EQ(first.x3, 7); // columns 0..6 are the outgoing picture squeezed, the rest unscaled
    EXPECT_EQ(first.right, TwistSource::Outgoing);

    // Right to left mirrors the geometry: line = 1.22 × 224 = 273.28, right of the frame. A
    // quarter width before it is 217.28, which rounds up to x1 = 218, and x2 = 224. The outgoing
    // picture is now on the left of the line. A direction value of 4 gives RightToLeft.
    TwistMotion back(224, 50, TwistDirection::RightToLeft);
    const TwistFrame mirrored = back.Next();
    EXPECT_NEAR(mirrored.line, 1.25f * 224 - 0.03f * 224, 1e-3);
    EXPECT_EQ(mirrored.x1, 218);
    EXPECT_EQ(mirrored.x2, 224);
    EXPECT_EQ(mirrored.left, TwistSource::Outgoing);
    EXPECT_EQ(mirrored.right, TwistSource::Incoming);
    EXPECT_EQ(TwistDirectionFrom(4), TwistDirection::RightToLeft);
}

TEST(TwistGeometry, BoundariesAndSqueeze)
{
    struct Case {
        float value;
        int boundary;
    };
    // Boundaries end up within 0..224. Fractions go to the next column (3.2 to 4, 223.01 to 224).
    // Values past either edge, up to ±1e9, land on 0 or 224.
    for (const Case& c : { Case { 3.0f, 3 }, Case { 3.2f, 4 }, Case { 0.0f, 0 }, Case { -0.5f, 1 },
             Case { -3.7f, 0 }, Case { 224.0f, 224 }, Case { 223.01f, 224 }, Case { 300.0f, 224 },
             Case { -1e9f, 0 }, Case { 1e9f, 224 } }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TwistBoundary(c.value, 224), c.boundary);
    }
    // The squeeze depends only on the distance from the line. At a quarter width (56) a column
    // keeps its full 168 rows from the top, and on the line it vanishes. At distance 10 its length
    // is 168 × (10 / 56) to the power kTwistExponent, the same on either side.
    const float scale = TwistScale(224, 168);
    // A quarter of the width away: the full height; on the line: nothing; either side alike.
    const TwistColumn quarter = SqueezedColumn(168, scale, 56.0f);
    EXPECT_NEAR(quarter.top, 0.0f, 1e-3);
    EXPECT_NEAR(quarter.length, 168.0f, 1e-3);
    EXPECT_FLOAT_EQ(SqueezedColumn(168, scale, 0.0f).length, 0.0f);
    EXPECT_FLOAT_EQ(SqueezedColumn(168, scale, -10.0f).length, SqueezedColumn(168, scale, 10.0f).length);
    EXPECT_NEAR(
        SqueezedColumn(168, scale, 10.0f).length, 168.0f * std::pow(10.0f / 56.0f, kTwistExponent), 1e-3);
}

namespace {

std::string SavePicture(const QTemporaryDir& dir, const QString& name, const QImage& image)
{
    const QString path = dir.filePath(name + ".png");
    image.save(path);
    return path.toStdString();
}

// Every channel varies with x or y, so any misplaced or wrongly scaled column shows up as a colour
// difference. The two mixes keep the pictures apart. max(1, …) avoids dividing by zero for
// pictures one pixel wide or high, and u and v stay within 0..255.
QImage Gradient(QSize size, bool second)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int u = x * 255 / std::max(1, size.width() - 1);
            const int v = y * 255 / std::max(1, size.height() - 1);
            image.setPixel(x, y, second ? qRgb(v, 255 - u, (u + v) / 2) : qRgb(255 - v, u / 2, v));
        }
    return image;
}

// Frame t drawn as the twist describes it: one-pixel column bitmaps, each drawn scaled.
QImage ReferenceFrame(const QImage& outgoing, const QImage& incoming, int frames, TwistDirection direction,
    int t, QColor background)
{
    const int w = outgoing.width();
    const int h = outgoing.height();
    TwistMotion motion(w, frames, direction);
    TwistFrame frame;
    // Next yields frame 0 first, so a fresh motion is advanced t + 1 times to reach frame t.
    for (int i = 0; i <= t; ++i)
        frame = motion.Next();
    const auto picture
        = [&](TwistSource s) -> const QImage& { return s == TwistSource::Incoming ? incoming : outgoing; };
    QImage result(w, h, QImage::Format_RGB32);
    result.fill(background);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const float scale = TwistScale(w, h);
    for (int j = 0; j < w; ++j) {
        // Columns left of x2 take their pixels from the picture named by frame.left, and all
        // others from frame.right.
        const TwistSource source = j < frame.x2 ? frame.left : frame.right;
        const QImage column = picture(source).copy(j, 0, 1, h);
        // Outside [x1, x3) a column is copied unscaled at its own place. Inside, it is squeezed by
        // its distance from the line, measured to the column's left edge j.
        if (j < frame.x1 || j >= frame.x3) {
            painter.drawImage(QPoint(j, 0), column);
        } else {
            const TwistColumn squeezed = SqueezedColumn(h, scale, frame.line - static_cast<float>(j));
            // A column of zero length is not drawn, so the background shows there.
            if (squeezed.length > 0.0f)
                painter.drawImage(QRectF(j, squeezed.top, 1, squeezed.length), column);
        }
    }
    return result;
}

} // namespace

TEST(TwistStep, HalfwayTheLineStandsInTheMiddle)
{
    QTemporaryDir dir;
    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 200);
    StepSetup setup;
    setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
    setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
    setup.kind = 15;
    setup.transitionSeconds = 2; // N = 50
    setup.displaySeconds = 1;
    // Frame 24: the line at x = 112 either way; x1 = 56, x3 = 168.
    for (const auto& [param, left, right] : { std::tuple { 0, blue, red }, std::tuple { 1, red, blue } }) {
        SCOPED_TRACE(param);
        setup.param = param;
        const StepRun run = RenderOneStep(setup);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        const QImage& frame = run.frames[24];
        EXPECT_TRUE(RegionIs(frame, QRect(0, 0, 56, 168), left, 2, "twist"));
        EXPECT_TRUE(RegionIs(frame, QRect(168, 0, 56, 168), right, 2, "twist"));
        // Next to the line the columns are squeezed to a few rows about the middle.
        EXPECT_TRUE(RegionIs(frame, QRect(106, 0, 12, 70), Qt::black, 1, "twist"));
        EXPECT_TRUE(RegionIs(frame, QRect(106, 98, 12, 70), Qt::black, 1, "twist"));
        EXPECT_TRUE(RegionIs(frame, QRect(100, 83, 8, 2), left, 3, "twist"));
        EXPECT_TRUE(RegionIs(frame, QRect(116, 83, 8, 2), right, 3, "twist"));
        // Frame 50 is the first display frame and shows the incoming picture whole.
        EXPECT_TRUE(RegionIs(run.frames[50], QRect(0, 0, 224, 168), blue, 2));
    }
}

// The odd 161 x 97 size and a non-black background check the renderer's column resampling against
// drawing each column separately. Background gaps left by squeezed columns must also match.
TEST(TwistStep, ColumnResamplingMatchesOneScaledBitmapPerColumn)
{
    QTemporaryDir dir;
    for (const QSize size : { QSize(224, 168), QSize(161, 97) }) {
        const QImage outgoing = Gradient(size, false);
        const QImage incoming = Gradient(size, true);
        StepSetup setup;
        setup.from = SavePicture(dir, "out", outgoing);
        setup.to = SavePicture(dir, "in", incoming);
        setup.kind = 15;
        setup.frame = size;
        setup.background = 0xFF203040;
        setup.transitionSeconds = 1; // N = 25
        setup.displaySeconds = 1;
        for (const int param : { 0, 1 }) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << ", param " << param);
            setup.param = param;
            const StepRun run = RenderOneStep(setup);
            ASSERT_EQ(run.result, kRenderOk);
            ASSERT_EQ(run.frames.size(), 50u);
            // The still incoming picture is the picture itself (same size, no effect).
            ASSERT_LE(Compare(run.frames[25], incoming, 1).largest, 1);
            for (const int t : { 0, 6, 12, 18, 24 }) {
                SCOPED_TRACE(t);
                const QImage reference = ReferenceFrame(
                    outgoing, incoming, 25, TwistDirectionFrom(param), t, QColor::fromRgba(setup.background));
                const Difference d = Compare(run.frames[t], reference, 3);
                // Rounding of span ends may differ for a few pixels; the rest within 3 levels.
                EXPECT_LE(d.pixelsOver, 20) << "largest difference " << d.largest;
            }
        }
    }
}
