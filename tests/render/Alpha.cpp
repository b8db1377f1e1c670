// Alpha: the cross-fade and the fades through white and black, on flat-colour pictures.
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Each test gets a fresh temporary directory; Setup builds one step from a flat red picture to a
// flat blue one, both 224 x 168, with kind 0 and the parameter the test chooses.
class AlphaTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    StepSetup Setup(int param)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 0;
        setup.param = param;
        setup.transitionSeconds = 1; // N = 25 at 25 fps
        // One display second adds 25 more frames, so a default run yields 50 frames: 25
        // transition, then 25 of the incoming picture.
        setup.displaySeconds = 1;
        return setup;
    }
};

// Linear blend per channel: alpha 0 gives `a`, 1 gives `b`, truncated toward zero; Mix(red, blue,
// 1.0 / 25) gives (192, 0, 8).
QColor Mix(QColor a, QColor b, double alpha)
{
    return QColor(static_cast<int>(a.red() * (1 - alpha) + b.red() * alpha),
        static_cast<int>(a.green() * (1 - alpha) + b.green() * alpha),
        static_cast<int>(a.blue() * (1 - alpha) + b.blue() * alpha));
}

// A 64 x 48 patch centred on the 224 x 168 picture (centre 112, 84), away from every edge.
const QRect kMiddle(80, 60, 64, 48);

} // namespace

TEST_F(AlphaTest, CrossFadeRisesFromOneNthToOpaque)
{
    const StepRun run = RenderOneStep(Setup(0));
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 50u);
    // Frame k shows blue at (k + 1) / 25, so the first frame is already 1/25 in and frame 12 is at
    // 13/25.
    EXPECT_TRUE(RegionIs(run.frames[0], kMiddle, Mix(red, blue, 1.0 / 25), 3));
    EXPECT_TRUE(RegionIs(run.frames[12], kMiddle, Mix(red, blue, 13.0 / 25), 3));
    // Frame 24 is the 25th and last transition frame, so blue is fully opaque.
    EXPECT_TRUE(RegionIs(run.frames[24], kMiddle, blue, 2));
    EXPECT_TRUE(RegionIs(run.frames[49], kMiddle, blue, 2));
}

TEST_F(AlphaTest, FadeThroughBlackAndWhiteWithOddFrameCount)
{
    for (const auto& [param, plate] :
        { std::pair { 1, QColor(Qt::white) }, std::pair { 2, QColor(Qt::black) } }) {
        SCOPED_TRACE(param);
        const StepRun run = RenderOneStep(Setup(param));
        ASSERT_EQ(run.result, kRenderOk);
        // N = 25, N div 2 = 12: frames 0..11 cover red with the plate at 2/25 .. 24/25.
        EXPECT_TRUE(RegionIs(run.frames[0], kMiddle, Mix(red, plate, 2.0 / 25), 3));
        // Frame i covers red at 2 (i + 1) / 25, which is 24/25 for frame 11.
        EXPECT_TRUE(RegionIs(run.frames[11], kMiddle, Mix(red, plate, 24.0 / 25), 3));
        // Frames 12..24 bring blue up over the plate at 2/25 .. 26/25 (clamped).
        EXPECT_TRUE(RegionIs(run.frames[12], kMiddle, Mix(plate, blue, 2.0 / 25), 3));
        // 2 x 13 / 25 = 26/25 clamps to 1, so the last transition frame is plain blue.
        EXPECT_TRUE(RegionIs(run.frames[24], kMiddle, blue, 2));
    }
}

TEST_F(AlphaTest, AnUnknownParameterDrawsNothing)
{
    const StepRun run = RenderOneStep(Setup(7));
    ASSERT_EQ(run.result, kRenderOk);
    // With parameter 7 the transition frames keep showing the outgoing picture unchanged.
    EXPECT_TRUE(RegionIs(run.frames[10], kMiddle, red, 2));
    EXPECT_TRUE(RegionIs(run.frames[30], kMiddle, blue, 2)); // display frames show the picture
}

TEST_F(AlphaTest, ZeroAndOneTransitionFrames)
{
    StepSetup setup = Setup(0);
    // No transition frames: only the 25 display frames remain, and the first already shows blue.
    setup.transitionSeconds = 0;
    StepRun run = RenderOneStep(setup);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 25u);
    EXPECT_TRUE(RegionIs(run.frames[0], kMiddle, blue, 2));

    setup.transitionSeconds = 1;
    setup.fps = 1; // N = 1: the only transition frame is already fully in
    run = RenderOneStep(setup);
    // One transition frame plus one display frame at 1 fps.
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_TRUE(RegionIs(run.frames[0], kMiddle, blue, 2));
}
