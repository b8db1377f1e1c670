// Rotate in: the face's width and edges frame by frame, and frames drawn from flat-colour pictures.
#include "render/RenderHarness.h"
#include "render/transitions/RotateInGeometry.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

TEST(RotateInGeometry, TheFirstFrameIsOneNthWideWithAShortRightEdge)
{
    const int w = 224, h = 168, n = 50;
    RotateInMotion clockwise(RotateInTurn::Clockwise, w, h, n);
    const RotateInFrame first = clockwise.Next();
    EXPECT_NEAR(first.target.width(), static_cast<double>(w) / n, 1e-3);
    EXPECT_NEAR(first.target.x(), 0.5 * w - 0.5 * w / n, 1e-3);
    EXPECT_NEAR(first.target.height(), h, 1e-6);
    EXPECT_FALSE(first.insetFromFar);
    // The last column is inset by e x rho at both ends: its length is the right edge's, 0.6 h + 0.4 h / N.
    EXPECT_NEAR(h - 2.0 * w * first.rho, 0.6 * h + 0.4 * h / n, 1e-2);

    RotateInMotion anticlockwise(RotateInTurn::Anticlockwise, w, h, n);
    const RotateInFrame other = anticlockwise.Next();
    EXPECT_TRUE(other.insetFromFar);
    // The left edge is modelled 1.4 h - 0.4 h / N long and scaled to h: the first column is inset to
    // h x h / that length.
    const double left = 1.4 * h - 0.4 * h / n;
    EXPECT_NEAR(h - 2.0 * w * other.rho, h * h / left, 1e-2);
}

TEST(RotateInGeometry, TheLastFrameIsFlatOnTheFrame)
{
    for (const RotateInTurn turn : { RotateInTurn::Clockwise, RotateInTurn::Anticlockwise }) {
        RotateInMotion motion(turn, 224, 168, 25);
        RotateInFrame frame;
        for (int t = 0; t < 25; ++t)
            frame = motion.Next();
        EXPECT_NEAR(frame.target.x(), 0, 1e-3);
        EXPECT_NEAR(frame.target.width(), 224, 1e-3);
        EXPECT_NEAR(frame.rho, 0, 1e-5);
    }
}

class RotateInFrames : public RedToBlueStep {
protected:
    StepRun Run(int param) { return RenderOneStep(Setup(11, param)); }
};

TEST_F(RotateInFrames, TheFaceWidensFromTheCentreLine)
{
    for (const int param : { 0, 1 }) {
        SCOPED_TRACE(param);
        const StepRun run = Run(param);
        ASSERT_EQ(run.result, kRenderOk);
        // Frame 24: the face spans x = 112 -/+ 56.
        EXPECT_TRUE(RegionIs(run.frames[24], QRect(70, 40, 84, 88), blue, 2, "rotate-face"));
        EXPECT_TRUE(RegionIs(run.frames[24], QRect(0, 0, 50, 168), red, 2, "rotate-left"));
        EXPECT_TRUE(RegionIs(run.frames[24], QRect(174, 0, 50, 168), red, 2, "rotate-right"));
        EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2, "rotate-end"));
    }
    // The short edge shows the outgoing picture above it: the right end for clockwise, the left for
    // anticlockwise (frame 24: the short edge spans 0.1 h .. 0.9 h, or h / 1.2 centred).
    EXPECT_TRUE(RegionIs(Run(0).frames[24], QRect(160, 0, 6, 10), red, 2, "rotate-cw-corner"));
    EXPECT_TRUE(RegionIs(Run(1).frames[24], QRect(58, 0, 6, 8), red, 2, "rotate-acw-corner"));
}
