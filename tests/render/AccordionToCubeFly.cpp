// The shared contract for Accordion, Blinds, Circle, Clock and Cube fly: frame counts for N = 0 and
// N = 1, a stop in the middle, odd frame sizes and parameter values outside their ranges.
#include "platform/Event.h"
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// One transition setup under test: a name for traces, the kind id and its two parameters.
struct Kind {
    const char* name;
    int kind;
    int param;
    int param2;
};
// Twelve setups covering kinds 1 to 5, each with its variants of the first parameter.
const Kind kKinds[] = {
    { "Accordion", 1, 0, 0 },
    { "Accordion rtl", 1, 1, 0 },
    { "Blinds", 2, 0, 8 },
    { "Blinds rtl", 2, 1, 4 },
    { "Circle", 3, 0, 40 },
    { "Circle in", 3, 1, 40 },
    { "Clock", 4, 2, 1 },
    { "Clock one hard", 4, 0, 0 },
    { "Cube fly up", 5, 0, 0 },
    { "Cube fly down", 5, 1, 0 },
    { "Cube fly right", 5, 2, 0 },
    { "Cube fly left", 5, 3, 0 },
};

class FirstFamilyTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    // Both pictures and the frame share `size`, so the incoming picture fills the whole frame and
    // the last frame can be checked edge to edge.
    StepSetup Setup(const Kind& k, QSize size = { 224, 168 })
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, size);
        setup.to = WriteFlatPicture(dir, "blue", blue, size);
        setup.kind = k.kind;
        setup.param = k.param;
        setup.param2 = k.param2;
        setup.frame = size;
        return setup;
    }
};

} // namespace

TEST_F(FirstFamilyTest, NoTransitionFramesOrOneGoesStraightToThePicture)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        StepSetup setup = Setup(k);
        // With no transition seconds, only the 25 display frames remain (75 minus the 50
        // transition frames at default settings), and the first of them is already the incoming
        // picture.
        setup.transitionSeconds = 0;
        StepRun run = RenderOneStep(setup);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 25u);
        EXPECT_TRUE(RegionIs(run.frames[0], QRect(0, 0, 224, 168), blue, 2));

        setup.transitionSeconds = 1;
        setup.displaySeconds = 1;
        setup.fps = 1; // N = 1, T = 2
        run = RenderOneStep(setup);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 2u);
        // frames[0] is the single transition frame and frames[1] the display frame, which must
        // show only the incoming picture.
        EXPECT_TRUE(RegionIs(run.frames[1], QRect(0, 0, 224, 168), blue, 2));
    }
}

TEST_F(FirstFamilyTest, StopInTheMiddleReturnsStoppedAtOnce)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const StepSetup setup = Setup(k);
        auto transition = NewTransition(setup.kind);
        transition->SetParams(setup.param, setup.param2);
        TransitionPairSource source(
            setup.from, setup.to, setup.effect, std::move(transition), 2, 1, 0xFF000000);
        // A manually reset event stays set once the sink signals it, so the renderer sees the stop
        // on its next check.
        Event stop(Event::Reset::Manual);
        StoppingSink sink(stop, 1 + 20); // the letterboxed first picture, then 20 transition frames
        RenderContext context(RenderMode::TransitionPreview, 224, 168, source);
        context.windowGraphics = &sink;
        context.stopEvent = &stop;
        EXPECT_EQ(RunTransitionStep(context, 25), kRenderStopped);
        // 21 shown means the step returned on the frame where the stop was set, with no frame
        // drawn after it.
        EXPECT_EQ(sink.shown, 21);
    }
}

TEST_F(FirstFamilyTest, OddSizesAndParametersOutsideTheirRangesStillEndOnThePicture)
{
    // Parameters outside their ranges: zero, negative and huge widths, too few and too many
    // strips, and unknown direction values.
    const Kind odd[] = {
        { "Accordion 7", 1, 7, 0 },
        { "Blinds 3 strips", 2, 0, 3 },
        { "Blinds 50 strips", 2, 5, 50 },
        { "Circle width 0", 3, 0, 0 },
        { "Circle width huge", 3, 1, 1 << 30 },
        { "Circle width negative", 3, 0, -40 },
        { "Cube fly 9", 5, 9, 0 },
        { "Clock smooth", 4, 0, 1 },
    };
    // 1 x 1 and 3 x 61 frames leave less than one pixel for a strip or an edge.
    for (const QSize size : { QSize(7, 5), QSize(3, 61), QSize(1, 1), QSize(101, 77) }) {
        for (const Kind& k : odd) {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(size.width()) + "x"
                + std::to_string(size.height()));
            StepSetup setup = Setup(k, size);
            setup.transitionSeconds = 1;
            setup.fps = 10;
            const StepRun run = RenderOneStep(setup);
            ASSERT_EQ(run.result, kRenderOk);
            // One transition second at 10 fps gives 10 transition frames and one display second 10
            // more: 20.
            ASSERT_EQ(run.frames.size(), 20u);
            EXPECT_TRUE(RegionIs(run.frames[19], QRect(QPoint(0, 0), size), blue, 2));
        }
    }
}

TEST_F(FirstFamilyTest, AnEmptyFrameRendersNothingButKeepsTheFrameCount)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        StepSetup setup = Setup(k, QSize(0, 0));
        // The pictures themselves are 8 x 8; only the frame is empty.
        setup.from = WriteFlatPicture(dir, "red", red, { 8, 8 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 8, 8 });
        const StepRun run = RenderOneStep(setup);
        EXPECT_EQ(run.result, kRenderOk);
        // Even with nothing to draw, the count stays at 50 transition frames plus 25 display
        // frames.
        EXPECT_EQ(run.frames.size(), 75u);
    }
}
