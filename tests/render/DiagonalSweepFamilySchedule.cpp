// Diagonal sweep, Door, Flip, Fly, Polygon and Rotate in: frame counts, N = 0 and N = 1, stopping,
// parameters and frame sizes they do not expect.
#include "platform/Event.h"
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// One row per transition kind and parameter pair; Setup copies kind, param and param2 into a
// StepSetup, and name is used only as the trace label and in region-check tags.
struct KindCase {
    const char* name;
    int kind;
    int param;
    int param2;
};

// Every kind with every parameter value it defines.
const KindCase kCases[] = {
    { "DiagonalSweep left to right", 6, 0, 40 },
    { "DiagonalSweep right to left", 6, 1, 40 },
    { "Door open", 7, 0, 0 },
    { "Door close", 7, 1, 0 },
    { "Flip vertical", 8, 0, 0 },
    { "Flip horizontal", 8, 1, 0 },
    { "Fly in", 9, 0, 0 },
    { "Fly out", 9, 1, 0 },
    { "Polygon in 7", 10, 7, 0 },
    { "Polygon out 3", 10, 3, 1 },
    { "RotateIn clockwise", 11, 0, 0 },
    { "RotateIn anticlockwise", 11, 1, 0 },
};

// Every step goes from a flat red 224x168 outgoing picture to a flat blue incoming one, so a
// region can be judged by its colour alone; Setup leaves frame rate, transition length and frame
// size at the StepSetup defaults for each test to override.
class FamilySchedule : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    StepSetup Setup(const KindCase& c)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = c.kind;
        setup.param = c.param;
        setup.param2 = c.param2;
        return setup;
    }
};

// A centre block, (80, 60) to (144, 108), away from every edge, that each non-sweep kind in kCases
// is expected to have filled with the incoming picture by the frames checked below.
const QRect kMiddle(80, 60, 64, 48);

} // namespace

// With no transition time the step still yields 25 frames, and its first frame is already wholly
// blue: no outgoing picture is drawn for any kind.
TEST_F(FamilySchedule, NoTransitionFramesShowsOnlyTheIncomingPicture)
{
    for (const KindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        StepSetup setup = Setup(c);
        setup.transitionSeconds = 0;
        const StepRun run = RenderOneStep(setup);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 25u);
        EXPECT_TRUE(RegionIs(run.frames[0], QRect(0, 0, 224, 168), blue, 2));
    }
}

TEST_F(FamilySchedule, OneTransitionFrameEndsInTheIncomingPicture)
{
    for (const KindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        StepSetup setup = Setup(c);
        setup.fps = 1;
        setup.transitionSeconds = 1; // N = 1, T = 2
        const StepRun run = RenderOneStep(setup);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 2u);
        // The sweep's soft edge ends only W pixels past the far corner, so only the side it starts
        // from has faded out completely.
        const QRect done = c.kind != 6 ? kMiddle : c.param == 0 ? QRect(0, 0, 80, 40) : QRect(144, 0, 80, 40);
        EXPECT_TRUE(RegionIs(run.frames[0], done, blue, 3, std::string("n1-") + c.name));
        EXPECT_TRUE(RegionIs(run.frames[1], QRect(0, 0, 224, 168), blue, 2));
    }
}

// The source and context are built by hand rather than through RenderOneStep so a StoppingSink can
// set the manual-reset stop event once 11 frames have reached it; the step must then return
// kRenderStopped with the sink's count still at 11, so no frame is drawn after the stop.
TEST_F(FamilySchedule, AStopInTheMiddleEndsTheStepWithResultTwo)
{
    for (const KindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const StepSetup setup = Setup(c);
        auto transition = NewTransition(setup.kind);
        transition->SetParams(setup.param, setup.param2);
        TransitionPairSource source(
            setup.from, setup.to, setup.effect, std::move(transition), 2, 1, 0xFF000000);
        Event stop(Event::Reset::Manual);
        StoppingSink sink(stop, 11); // the letterboxed first picture, then ten transition frames
        RenderContext context(RenderMode::TransitionPreview, 224, 168, source);
        context.windowGraphics = &sink;
        context.stopEvent = &stop;
        EXPECT_EQ(RunTransitionStep(context, 25), kRenderStopped);
        EXPECT_EQ(sink.shown, 11);
    }
}

// Out-of-range values and odd frame sizes must not shorten the step: one second of transition
// gives 50 frames for every case, as against 75 at the default length in the zero-size loop below.
TEST_F(FamilySchedule, ValuesOutsideTheirRangesAndOddFrameSizesStillRenderEveryFrame)
{
    const KindCase odd[] = {
        { "DiagonalSweep width 0", 6, 0, 0 },
        { "DiagonalSweep width 1000", 6, 1, 1000 },
        { "DiagonalSweep direction 5", 6, 5, 40 },
        { "Door 9", 7, 9, 0 },
        { "Flip -1", 8, -1, 0 },
        { "Fly 4", 9, 4, 0 },
        { "Polygon 0", 10, 0, 1 },
        { "Polygon 2", 10, 2, 0 },
        { "Polygon 40", 10, 40, 1 },
        { "Polygon direction 3", 10, 5, 3 },
        { "RotateIn 2", 11, 2, 0 },
    };
    // 101x77 is not the pictures' 4:3 shape, and 1x1 and 3x2 leave almost no pixels for the
    // geometry to work with.
    const QSize sizes[] = { { 224, 168 }, { 101, 77 }, { 1, 1 }, { 3, 2 } };
    for (const QSize size : sizes) {
        for (const KindCase& c : odd) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << size.width() << "x" << size.height());
            StepSetup setup = Setup(c);
            setup.frame = size;
            setup.transitionSeconds = 1;
            const StepRun run = RenderOneStep(setup);
            ASSERT_EQ(run.result, kRenderOk);
            ASSERT_EQ(run.frames.size(), 50u);
            // Other shapes letterbox the picture; the sweep still shows its soft edge at its last frame.
            if (size == QSize(224, 168) && c.kind != 6) {
                EXPECT_TRUE(RegionIs(run.frames[24], kMiddle, blue, 3, std::string("odd-") + c.name));
            }
        }
    }
    // A zero frame size still returns kRenderOk and the full 75 frames for every kind in kCases.
    for (const KindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        StepSetup setup = Setup(c);
        setup.frame = { 0, 0 };
        const StepRun run = RenderOneStep(setup);
        EXPECT_EQ(run.result, kRenderOk);
        EXPECT_EQ(run.frames.size(), 75u);
    }
}

// Direction 2 is neither of the two sweep directions: frames 0 and 24 stay red, and only frame 25,
// once the transition frames have run, shows the incoming blue.
TEST_F(FamilySchedule, AnUnknownDiagonalSweepDirectionKeepsTheOutgoingPicture)
{
    StepSetup setup = Setup({ "DiagonalSweep direction 2", 6, 2, 40 });
    setup.transitionSeconds = 1;
    const StepRun run = RenderOneStep(setup);
    ASSERT_EQ(run.result, kRenderOk);
    EXPECT_TRUE(RegionIs(run.frames[0], QRect(0, 0, 224, 168), red, 2));
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(0, 0, 224, 168), red, 2));
    EXPECT_TRUE(RegionIs(run.frames[25], QRect(0, 0, 224, 168), blue, 2));
}
