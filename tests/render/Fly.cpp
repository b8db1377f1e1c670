// Fly: the face's edges frame by frame, and frames drawn from flat-colour pictures.
#include "render/RenderHarness.h"
#include "render/transitions/FlyGeometry.h"
#include "support/PixelCheck.h"

#include <cmath>
#include <vector>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

std::vector<FlyFrame> Frames(FlyMode mode, int w, int h, int n)
{
    FlyMotion motion(mode, w, h, n);
    std::vector<FlyFrame> frames;
    for (int t = 0; t < n; ++t)
        frames.push_back(motion.Next());
    return frames;
}

} // namespace

TEST(FlyGeometry, FlyOutShrinksByWholePixelsPerFrameInTheSecondHalf)
{
    // w = 224, H2 = 25: c and d move by 112 div 25 = 4 pixels a frame; the face ends 24 wide, 0 high.
    const std::vector<FlyFrame> frames = Frames(FlyMode::Out, 224, 168, 50);
    EXPECT_NEAR(frames[26].face.c - frames[25].face.c, 4.0, 1e-4);
    EXPECT_NEAR(frames[26].face.d - frames[25].face.d, -4.0, 1e-4);
    ExpectRectNear(frames[49].target, QRectF(100, 84, 24, 0), 1e-3);
    // Lying on the floor at the end of the first half: top edge half as wide, three quarters down.
    const FlyFace floor = frames[24].face;
    EXPECT_NEAR(floor.a, 56, 1e-3);
    EXPECT_NEAR(floor.b, 168, 1e-3);
    EXPECT_NEAR(floor.top, 126, 1e-3);
    // The face is redrawn through frame 25 (once more, from the floor), then only scaled.
    for (int t = 0; t < 50; ++t)
        EXPECT_EQ(frames[t].redraw, t <= 25) << "frame " << t;
    EXPECT_NEAR(frames[25].rho, 0.5f * 224 * 0.5f / 168, 1e-4);
    EXPECT_FLOAT_EQ(frames[49].rho, frames[25].rho);
}

TEST(FlyGeometry, FlyInGrowsOnTheFloorThenStandsUp)
{
    const std::vector<FlyFrame> frames = Frames(FlyMode::In, 224, 168, 50);
    // Frame H1 - 1 = 24: full width at the bottom, half at the top, a quarter of the frame high.
    ExpectRectNear(frames[24].target, QRectF(0, 126, 224, 42), 1e-3);
    EXPECT_NEAR(frames[24].face.b - frames[24].face.a, 112, 1e-3);
    EXPECT_NEAR(frames[24].rho, 0.5f * 224 * 0.5f / 168, 1e-4);
    // Frame 0 already grew once: w / H1 wide at the bottom.
    EXPECT_NEAR(frames[0].target.width(), 224.0 / 25, 1e-3);
    ExpectRectNear(frames[49].target, QRectF(0, 0, 224, 168), 1e-3);
    EXPECT_NEAR(frames[49].rho, 0.0, 1e-4);
    for (const FlyFrame& frame : frames)
        EXPECT_TRUE(frame.redraw);
}

TEST(FlyGeometry, OneFrameCompletesTheMotionInsteadOfDividingByZero)
{
    // N = 1: H1 = 0, so the first half computes no rate and the face starts where it would end.
    const FlyFrame in = Frames(FlyMode::In, 224, 168, 1)[0];
    ExpectRectNear(in.target, QRectF(0, 0, 224, 168), 1e-3);
    EXPECT_NEAR(in.rho, 0.0, 1e-5);
    const FlyFrame out = Frames(FlyMode::Out, 224, 168, 1)[0];
    EXPECT_TRUE(out.redraw);
    EXPECT_TRUE(std::isfinite(out.rho));
    EXPECT_NEAR(out.target.width(), 0.0, 1e-3);
    EXPECT_NEAR(out.target.height(), 0.0, 1e-3);
    // Not reached by the renderer (N = 0 sets nothing up), but no integer division by zero either.
    FlyMotion none(FlyMode::Out, 224, 168, 0);
    EXPECT_TRUE(std::isfinite(none.Next().rho));
}

class FlyFrames : public RedToBlueStep {
protected:
    StepRun Run(int param) { return RenderOneStep(Setup(9, param)); }
};

TEST_F(FlyFrames, FlyInLiesOnTheFloorBeforeStandingUp)
{
    const StepRun run = Run(0);
    ASSERT_EQ(run.result, kRenderOk);
    // Frame 24: the face covers y = 126 .. 168, its top edge from x = 56 to 168.
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(70, 132, 84, 30), blue, 2, "fly-in-floor"));
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(0, 0, 224, 110), red, 2, "fly-in-above"));
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(0, 128, 20, 10), red, 2, "fly-in-beside"));
    EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2, "fly-in-end"));
}

TEST_F(FlyFrames, FlyOutFallsOntoTheFloorAndShrinksAway)
{
    const StepRun run = Run(1);
    ASSERT_EQ(run.result, kRenderOk);
    // Frame 30: the face spans x = 24 .. 200 at the bottom, y = 115.9 .. 147.8.
    EXPECT_TRUE(RegionIs(run.frames[30], QRect(90, 124, 44, 16), red, 2, "fly-out-floor"));
    EXPECT_TRUE(RegionIs(run.frames[30], QRect(0, 0, 224, 100), blue, 2, "fly-out-above"));
    EXPECT_TRUE(RegionIs(run.frames[30], QRect(0, 152, 224, 16), blue, 2, "fly-out-below"));
    EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 80), blue, 2, "fly-out-end"));
}
