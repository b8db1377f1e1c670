// Flip: the card's two halves frame by frame, and frames drawn from flat-colour pictures.
#include "render/RenderHarness.h"
#include "render/transitions/FlipGeometry.h"
#include "support/PixelCheck.h"

#include <cmath>
#include <vector>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

std::vector<FlipFrame> Frames(FlipAxis axis, int w, int h, int n)
{
    FlipMotion motion(axis, w, h, n);
    std::vector<FlipFrame> frames;
    for (int t = 0; t < n; ++t)
        frames.push_back(motion.Next());
    return frames;
}

} // namespace

TEST(FlipGeometry, FiveFramesSplitTwoOutgoingThenThreeIncoming)
{
    const double w = 200, h = 100;
    for (const FlipAxis axis : { FlipAxis::Vertical, FlipAxis::Horizontal }) {
        SCOPED_TRACE(axis == FlipAxis::Vertical ? "vertical" : "horizontal");
        FlipMotion motion(axis, 200, 100, 5);
        EXPECT_EQ(motion.FirstHalf(), 2);
        EXPECT_EQ(motion.SecondHalf(), 3);
        const std::vector<FlipFrame> frames = Frames(axis, 200, 100, 5);
        const FlipFace expected[] = { FlipFace::Outgoing, FlipFace::Outgoing, FlipFace::Incoming,
            FlipFace::Incoming, FlipFace::Incoming };
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(frames[t].face, expected[t]) << "frame " << t;

        // Vertical: across = w, along = h; horizontal swaps them and transposes the rectangles.
        const double across = axis == FlipAxis::Vertical ? w : h;
        const double along = axis == FlipAxis::Vertical ? h : w;
        const auto oriented = [&](double nearPos, double longLow, double faceLength, double longLength) {
            return axis == FlipAxis::Vertical ? QRectF(nearPos, longLow, faceLength, longLength)
                                              : QRectF(longLow, nearPos, longLength, faceLength);
        };
        // Frame 0: face from 0.25 across to 0.75 across, long (near) edge from -0.075 to 1.075 along,
        // far edge 0.175 .. 0.825 along.
        ExpectRectNear(
            frames[0].target, oriented(0.25 * across, -0.075 * along, 0.5 * across, 1.15 * along), 1e-3);
        EXPECT_NEAR(frames[0].rho, (1 - 0.65 / 1.15) * along * 0.5 / across, 1e-5);
        // Frame 1: edge-on; the near edge is 1.3 along, the far one 0.3.
        ExpectRectNear(frames[1].target, oriented(0.5 * across, -0.15 * along, 0.0, 1.3 * along), 1e-3);
        EXPECT_NEAR(frames[1].rho, (1 - 0.3 / 1.3) * along * 0.5 / across, 1e-5);
        // Frame 2: the incoming face starts from the centre line, its far edge now long.
        ExpectRectNear(frames[2].target,
            oriented(0.5 * across - across / 6, -0.15 * along + 0.05 * along, across / 3, 1.2 * along), 1e-3);
        // Frame 4: flat on the frame.
        ExpectRectNear(frames[4].target, oriented(0, 0, across, along), 1e-3);
        EXPECT_NEAR(frames[4].rho, 0.0, 1e-5);
    }
}

TEST(FlipGeometry, OneFrameIsTheIncomingFaceFlatAndNoRateOfAnEmptyHalf)
{
    const std::vector<FlipFrame> frames = Frames(FlipAxis::Vertical, 224, 168, 1);
    EXPECT_EQ(frames[0].face, FlipFace::Incoming);
    ExpectRectNear(frames[0].target, QRectF(0, 0, 224, 168), 1e-3);
    EXPECT_TRUE(std::isfinite(frames[0].rho));
}

class FlipFrames : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    const QColor background { 0, 80, 0 };
    StepRun Run(int param)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 8;
        setup.param = param;
        setup.transitionSeconds = 1; // N = 25: H1 = 12
        setup.background = background.rgb();
        return RenderOneStep(setup);
    }
};

TEST_F(FlipFrames, TheFaceNarrowsToTheCentreLineAndTheIncomingFaceWidensFromIt)
{
    const StepRun vertical = Run(0);
    ASSERT_EQ(vertical.result, kRenderOk);
    // Frame 8: the outgoing face spans x = 0.5 w x 9/12 ... = 84 .. 140; background beside it.
    EXPECT_TRUE(RegionIs(vertical.frames[8], QRect(92, 40, 40, 88), red, 2, "flip-v-out"));
    EXPECT_TRUE(RegionIs(vertical.frames[8], QRect(0, 40, 70, 88), background, 2, "flip-v-beside"));
    // Frame 16: the incoming face spans 112 -/+ 112 x 5/13 = 69 .. 155.
    EXPECT_TRUE(RegionIs(vertical.frames[16], QRect(80, 40, 64, 88), blue, 2, "flip-v-in"));
    EXPECT_TRUE(RegionIs(vertical.frames[16], QRect(0, 40, 60, 88), background, 2, "flip-v-in-beside"));
    EXPECT_TRUE(RegionIs(vertical.frames[24], QRect(0, 0, 224, 168), blue, 2, "flip-v-end"));

    const StepRun horizontal = Run(1);
    ASSERT_EQ(horizontal.result, kRenderOk);
    // Frame 8: the outgoing face spans y = 63 .. 105.
    EXPECT_TRUE(RegionIs(horizontal.frames[8], QRect(70, 68, 84, 32), red, 2, "flip-h-out"));
    EXPECT_TRUE(RegionIs(horizontal.frames[8], QRect(40, 0, 144, 55), background, 2, "flip-h-above"));
    EXPECT_TRUE(RegionIs(horizontal.frames[24], QRect(0, 0, 224, 168), blue, 2, "flip-h-end"));
}
