// Cube fly: the box's geometry, faces resampled line by line against scaled slices, frames from flat
// pictures.
#include "render/RenderHarness.h"
#include "render/transitions/CubeFlyMotion.h"
#include "support/PixelCheck.h"

#include <QPainter>
#include <cmath>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

CubeFlyMotion AfterFrames(int param, int frames, int shown, int w = 224, int h = 168)
{
    CubeFlyMotion motion(w, h, param, frames);
    for (int t = 0; t < shown; ++t)
        motion.Advance(t);
    return motion;
}

} // namespace

TEST(CubeFlyMotion, AtItsFarthestAndBackAgain)
{
    // N = 50: Y = 30 frames away, 20 back. At frame Y - 1 the faces are 5 % in on each side, the
    // outgoing outer edge 20 % toward the shared edge, the far edges 80 % long.
    for (int param = 0; param < 4; ++param) {
        SCOPED_TRACE(param);
        CubeFlyMotion motion(224, 168, param, 50);
        EXPECT_EQ(motion.firstPhaseFrames(), 30);
        EXPECT_EQ(motion.secondPhaseFrames(), 20);
        const bool rows = param < 2;
        const float across = rows ? 224.0f : 168.0f;
        const float depth = rows ? 168.0f : 224.0f;
        const float outerStart = motion.outer();
        const float sharedStart = motion.shared();
        EXPECT_FLOAT_EQ(std::abs(sharedStart - outerStart), depth);
        for (int t = 0; t < 30; ++t)
            motion.Advance(t);
        EXPECT_NEAR(motion.nearStart(), 0.05f * across, 1e-3);
        EXPECT_NEAR(motion.nearEnd(), 0.95f * across, 1e-3);
        EXPECT_NEAR(motion.farLength(), 0.8f * across, 1e-3);
        EXPECT_NEAR(std::abs(motion.outer() - outerStart), 0.2f * depth, 1e-3);
        EXPECT_LT(std::abs(motion.outer() - sharedStart), depth); // moved toward the shared edge
        EXPECT_NEAR(std::abs(motion.shared() - sharedStart), 0.6f * depth, 1e-3);
        // The far line, once the face is scaled to the near length, is as long as the far length
        // (within one line's inset: the insets count lines from e down to 1, or from 0 up to e - 1).
        std::vector<LineSpan> spans;
        motion.OutgoingSpans(spans);
        const auto shortest = std::min_element(spans.begin(), spans.end(),
            [](const LineSpan& a, const LineSpan& b) { return a.length < b.length; });
        EXPECT_NEAR(shortest->length * (motion.nearEnd() - motion.nearStart()) / across, motion.farLength(),
            2.0 * motion.Inset() + 1e-3);
        for (int t = 30; t < 50; ++t)
            motion.Advance(t);
        EXPECT_NEAR(motion.nearStart(), 0.0f, 1e-3);
        EXPECT_NEAR(motion.nearEnd(), across, 1e-3);
        EXPECT_NEAR(motion.farLength(), across, 1e-3);
        EXPECT_NEAR(motion.outer(), outerStart, 1e-3);
        EXPECT_NEAR(motion.shared(), outerStart, 1e-3); // the shared edge has crossed the frame
    }
    // Left to right at frame 29: the outgoing face spans x from m = 0.6 w to 0.8 w, y from 0.05 h to 0.95 h.
    const QRectF face = AfterFrames(2, 50, 30).OutgoingRect();
    EXPECT_NEAR(face.left(), 0.6 * 224, 1e-3);
    EXPECT_NEAR(face.right(), 0.8 * 224, 1e-3);
    EXPECT_NEAR(face.top(), 0.05 * 168, 1e-3);
    EXPECT_NEAR(face.bottom(), 0.95 * 168, 1e-3);
    // One frame: nothing moves away, so nothing comes back; the incoming face fills the frame.
    const CubeFlyMotion single = AfterFrames(0, 1, 1);
    EXPECT_EQ(single.IncomingRect(), QRectF(0, 0, 224, 168));
    EXPECT_FALSE(single.OutgoingVisible());
}

TEST(CubeFlyMotion, FacesResampledLineByLineMatchScaledSlices)
{
    QImage picture(224, 168, QImage::Format_RGB32);
    for (int y = 0; y < 168; ++y)
        for (int x = 0; x < 224; ++x)
            picture.setPixel(
                x, y, qRgb(x, (y * 3) / 2, static_cast<int>(128 + 100 * std::sin(x * 0.09 + y * 0.05))));
    for (int param = 0; param < 4; ++param) {
        for (const int shown : { 10, 30, 45 }) {
            SCOPED_TRACE(std::to_string(param) + " after " + std::to_string(shown));
            const CubeFlyMotion motion = AfterFrames(param, 50, shown);
            for (const bool outgoing : { true, false }) {
                std::vector<LineSpan> spans;
                if (outgoing)
                    motion.OutgoingSpans(spans);
                else
                    motion.IncomingSpans(spans);
                QImage fast(picture.size(), QImage::Format_RGB32);
                fast.fill(Qt::black);
                ResampleLines(picture, fast, motion.axis(), spans);
                // The straightforward way: one one-pixel slice per line, drawn scaled.
                QImage sliced(picture.size(), QImage::Format_RGB32);
                sliced.fill(Qt::black);
                {
                    QPainter painter(&sliced);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    for (const LineSpan& s : spans) {
                        if (motion.axis() == LineAxis::Rows)
                            painter.drawImage(QRectF(s.start, s.targetLine, s.length, 1),
                                picture.copy(0, s.sourceLine, 224, 1));
                        else
                            painter.drawImage(QRectF(s.targetLine, s.start, 1, s.length),
                                picture.copy(s.sourceLine, 0, 1, 168));
                    }
                }
                int over = 0;
                for (int y = 0; y < 168; ++y)
                    for (int x = 0; x < 224; ++x) {
                        const QRgb a = fast.pixel(x, y);
                        const QRgb b = sliced.pixel(x, y);
                        if (std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)) })
                            > 3)
                            ++over;
                    }
                // Only a line's end pixel may land on the other side of a rounding rule.
                EXPECT_LE(over, static_cast<int>(spans.size()) * 2) << (outgoing ? "outgoing" : "incoming");
            }
        }
    }
}

TEST(CubeFlyMotion, FacesDrawnInOnePassMatchFaceBuffersDrawnScaled)
{
    QImage picture(224, 168, QImage::Format_RGB32);
    for (int y = 0; y < 168; ++y)
        for (int x = 0; x < 224; ++x)
            picture.setPixel(
                x, y, qRgb(x, (y * 3) / 2, static_cast<int>(128 + 100 * std::sin(x * 0.09 + y * 0.05))));
    const QRgb background = qRgb(0, 0, 0);
    for (int param = 0; param < 4; ++param) {
        for (const int shown : { 1, 10, 30, 45, 50 }) {
            SCOPED_TRACE(std::to_string(param) + " after " + std::to_string(shown));
            const CubeFlyMotion motion = AfterFrames(param, 50, shown);
            for (const bool outgoing : { true, false }) {
                const QRectF rect = outgoing ? motion.OutgoingRect() : motion.IncomingRect();
                if (!(rect.width() > 0.0 && rect.height() > 0.0) || (outgoing && !motion.OutgoingVisible()))
                    continue;
                QImage fast(picture.size(), QImage::Format_ARGB32_Premultiplied);
                fast.fill(background);
                std::vector<LineSample> samples;
                if (outgoing)
                    motion.OutgoingSamples(picture.size(), samples);
                else
                    motion.IncomingSamples(picture.size(), samples);
                SampleLines(picture, fast, motion.axis(), samples);
                // The two-step way: a face buffer of whole lines, then the face drawn scaled.
                std::vector<LineSpan> spans;
                if (outgoing)
                    motion.OutgoingSpans(spans);
                else
                    motion.IncomingSpans(spans);
                QImage face(picture.size(), QImage::Format_RGB32);
                ResampleLines(picture, face, motion.axis(), spans, background);
                QImage reference(picture.size(), QImage::Format_ARGB32_Premultiplied);
                reference.fill(background);
                {
                    QPainter painter(&reference);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    painter.drawImage(rect, face);
                }
                int over = 0;
                for (int y = 0; y < 168; ++y)
                    for (int x = 0; x < 224; ++x) {
                        const QRgb a = fast.pixel(x, y);
                        const QRgb b = reference.pixel(x, y);
                        if (std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)) })
                            > 6)
                            ++over;
                    }
                // Only the face's outline, blended with the background in the two-step way, may differ.
                const int outline = 2 * static_cast<int>(std::ceil(rect.width() + rect.height())) + 8;
                EXPECT_LE(over, outline) << (outgoing ? "outgoing" : "incoming");
            }
        }
    }
}

namespace {

class CubeFlyTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    const QColor black { 0, 0, 0 };
    StepRun Run(int param)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 5;
        setup.param = param;
        return RenderOneStep(setup); // N = 50
    }
};

} // namespace

TEST_F(CubeFlyTest, TheBoxTurnsTheRightWayForEachDirection)
{
    // Frame 24: the shared edge half way, the outgoing outer edge 1/6 of the frame in.
    struct Expected {
        QRect outgoing, incoming, background;
    };
    const Expected expected[] = {
        { QRect(100, 45, 24, 25), QRect(100, 100, 24, 60), QRect(100, 0, 24, 20) }, // bottom to up
        { QRect(100, 98, 24, 25), QRect(100, 8, 24, 60), QRect(100, 148, 24, 20) }, // up to bottom
        { QRect(120, 60, 60, 48), QRect(20, 60, 80, 48), QRect(190, 60, 34, 48) }, // left to right
        { QRect(44, 60, 60, 48), QRect(124, 60, 80, 48), QRect(0, 60, 34, 48) }, // right to left
    };
    for (int param = 0; param < 4; ++param) {
        SCOPED_TRACE(param);
        const StepRun run = Run(param);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        EXPECT_TRUE(RegionIs(run.frames[24], expected[param].outgoing, red, 2));
        EXPECT_TRUE(RegionIs(run.frames[24], expected[param].incoming, blue, 2));
        EXPECT_TRUE(RegionIs(run.frames[24], expected[param].background, black, 2));
        EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2));
    }
}
