// Accordion: strips fold toward one edge while the incoming strips unfold, odd strips shaded.
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

class AccordionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    StepRun Run(int param)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 1;
        setup.param = param;
        return RenderOneStep(setup); // N = 50 at 224 x 168
    }
};

QRect Mirrored(const QRect& r)
{
    return QRect(224 - r.x() - r.width(), r.y(), r.width(), r.height());
}

} // namespace

TEST_F(AccordionTest, HalfwayTheIncomingStripsFillOneHalfAndTheOutgoingTheOther)
{
    // Frame 24: every edge has moved half way. Left to right: incoming strips over [0, 112),
    // outgoing strips folded into [112, 224). Strip 0 (38 px) is unshaded, strip 1 shaded with
    // alpha 255 - trunc(25 x 5.1) = 128 (incoming) or 127 (outgoing).
    for (const int param : { 0, 1 }) {
        SCOPED_TRACE(param);
        const StepRun run = Run(param);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        const QImage& frame = run.frames[24];
        // Right to left keeps the strip order: the outgoing strips fold toward the left edge from
        // their own places and the incoming ones unfold from the right edge.
        const int in = param == 0 ? 0 : 112;
        const int out = param == 0 ? 112 : 0;
        EXPECT_TRUE(RegionIs(frame, QRect(in + 3, 60, 12, 48), blue, 3)); // incoming strip 0
        EXPECT_TRUE(RegionIs(frame, QRect(in + 23, 60, 12, 48), QColor(0, 0, 100), 4)); // incoming strip 1
        EXPECT_TRUE(RegionIs(frame, QRect(out + 3, 60, 12, 48), red, 3)); // outgoing strip 0
        EXPECT_TRUE(RegionIs(frame, QRect(out + 22, 60, 12, 48), QColor(100, 0, 0), 4)); // outgoing strip 1
        // The last transition frame has the incoming strips flat and unshaded.
        EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2));
    }
}

TEST_F(AccordionTest, EarlyFramesShowMostOfTheOutgoingPictureShadedStripByStrip)
{
    const StepRun run = Run(0);
    ASSERT_EQ(run.result, kRenderOk);
    // Frame 4: the outgoing strips cover the right 90 %; strip 5 is odd, shaded with alpha
    // trunc(5 x 5.1) = 25; strip 4 is not. The incoming strips cover the left 10 %.
    EXPECT_TRUE(RegionIs(run.frames[4], QRect(204, 60, 16, 48), QColor(180, 0, 0), 3));
    EXPECT_TRUE(RegionIs(run.frames[4], QRect(170, 60, 16, 48), red, 3));
    EXPECT_TRUE(RegionIs(run.frames[4], QRect(0, 60, 3, 48), blue, 3));
}
