// Door: the leaves' corners frame by frame, and the frames drawn from flat-colour pictures.
#include "render/RenderHarness.h"
#include "render/transitions/DoorGeometry.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Checks the two coordinates separately so that a failure names the axis that is off.
void ExpectNear(QPointF actual, QPointF expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// Next is called once before the loop, so frame t is the result of t + 1 calls; DoorMotion
// advances on each call, which is why earlier frames must be stepped through in order.
DoorLeaves AtFrame(DoorMode mode, int frame, int frames, int w = 224, int h = 168)
{
    DoorMotion motion(mode, w, h, frames);
    DoorLeaves leaves = motion.Next();
    for (int t = 1; t <= frame; ++t)
        leaves = motion.Next();
    return leaves;
}

} // namespace

// Each step moves the free corner 224 / 100 = 2.24 sideways and 0.3 x 168 / 50 = 1.008 down; after
// 50 steps that is 112 - 112 = 0 and 50.4, and the right leaf's lower corner reaches 168 + 50.4 =
// 218.4, below the frame.
TEST(DoorGeometry, OpeningFoldsTheLeavesToTheSideEdgesAndSinksThem)
{
    // N = 50: at frame 49 the left leaf's free corner has reached (0, 0.3 h).
    const DoorLeaves last = AtFrame(DoorMode::Open, 49, 50);
    ExpectNear(last.left.upperLeft, { 0, 0 }, 1e-6);
    ExpectNear(last.left.upperRight, { 0, 0.3 * 168 }, 1e-3);
    ExpectNear(last.left.lowerLeft, { 0, 168 }, 1e-6);
    ExpectNear(last.right.upperLeft, { 224, 0.3 * 168 }, 1e-3);
    ExpectNear(last.right.upperRight, { 224, 0 }, 1e-6);
    ExpectNear(last.right.lowerLeft, { 224, 1.3 * 168 }, 1e-3);

    // Frame 0 has already moved once: by w / 2N sideways and 0.3 h / N down.
    const DoorLeaves first = AtFrame(DoorMode::Open, 0, 50);
    ExpectNear(first.left.upperRight, { 112 - 224.0 / 100, 0.3 * 168 / 50 }, 1e-4);
    ExpectNear(first.right.upperLeft, { 112 + 224.0 / 100, 0.3 * 168 / 50 }, 1e-4);
    ExpectNear(first.right.lowerLeft, { 112 + 224.0 / 100, 168 + 0.3 * 168 / 50 }, 1e-4);
}

// Closing runs the same path backwards: frame 0 is one step in at (2.24, 50.4 - 1.008 = 49.392),
// and after 50 steps the free corners meet at x = 112, y = 0.
TEST(DoorGeometry, ClosingEndsWithBothLeavesFlatOnTheirHalves)
{
    const DoorLeaves last = AtFrame(DoorMode::Close, 49, 50);
    ExpectNear(last.left.upperRight, { 112, 0 }, 1e-3);
    ExpectNear(last.right.upperLeft, { 112, 0 }, 1e-3);
    ExpectNear(last.right.lowerLeft, { 112, 168 }, 1e-3);
    const DoorLeaves first = AtFrame(DoorMode::Close, 0, 50);
    ExpectNear(first.left.upperRight, { 224.0 / 100, 0.3 * 168 - 0.3 * 168 / 50 }, 1e-4);
    ExpectNear(first.right.upperLeft, { 224 - 224.0 / 100, 0.3 * 168 - 0.3 * 168 / 50 }, 1e-4);
}

// Only 1 maps to Close; 0, 7 and -1 all give Open.
TEST(DoorGeometry, UnknownParametersOpen)
{
    EXPECT_EQ(DoorModeOf(0), DoorMode::Open);
    EXPECT_EQ(DoorModeOf(1), DoorMode::Close);
    EXPECT_EQ(DoorModeOf(7), DoorMode::Open);
    EXPECT_EQ(DoorModeOf(-1), DoorMode::Open);
}

// Kind 7 is Door, so param 0 opens and param 1 closes, as DoorModeOf shows.
class DoorFrames : public RedToBlueStep {
protected:
    StepRun Run(int param) { return RenderOneStep(Setup(7, param)); }
};

TEST_F(DoorFrames, OpeningShowsTheIncomingPictureBetweenTheLeaves)
{
    const StepRun run = Run(0);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 75u);
    // Frame 24: the left leaf's free edge is at x = 112 - 25 x 2.24 = 56, from y = 25.2 down to 193.2.
    const QImage& middle = run.frames[24];
    EXPECT_TRUE(RegionIs(middle, QRect(8, 60, 30, 40), red, 2, "door-open-left"));
    EXPECT_TRUE(RegionIs(middle, QRect(186, 60, 30, 40), red, 2, "door-open-right"));
    EXPECT_TRUE(RegionIs(middle, QRect(70, 0, 84, 168), blue, 2, "door-open-gap"));
    // The leaves sink: above the free edge's top end the incoming picture shows.
    EXPECT_TRUE(RegionIs(middle, QRect(50, 0, 4, 16), blue, 2, "door-open-sunk"));
    // By frame 49 the leaves lie against the side edges, so all but a 4-pixel strip at each side
    // must be blue.
    EXPECT_TRUE(RegionIs(run.frames[49], QRect(4, 0, 216, 168), blue, 2, "door-open-end"));
}

TEST_F(DoorFrames, ClosingCoversTheOutgoingPictureFromTheSides)
{
    const StepRun run = Run(1);
    ASSERT_EQ(run.result, kRenderOk);
    const QImage& middle = run.frames[24];
    // At frame 24 the leaves have come in 25 x 2.24 = 56 from each side, so blue covers x below 56
    // and above 168 while red remains between them.
    EXPECT_TRUE(RegionIs(middle, QRect(8, 80, 30, 40), blue, 2, "door-close-left"));
    EXPECT_TRUE(RegionIs(middle, QRect(186, 80, 30, 40), blue, 2, "door-close-right"));
    EXPECT_TRUE(RegionIs(middle, QRect(70, 0, 84, 168), red, 2, "door-close-gap"));
    EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2, "door-close-end"));
}
