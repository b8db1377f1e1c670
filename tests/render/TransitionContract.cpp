// What every transition kind promises whatever it draws: N = 0 and N = 1 end on the incoming picture,
// a stop in the middle ends the step at once, an empty frame still counts its frames, and odd frame
// sizes or parameter values outside their ranges still render every frame and end on the picture.
#include "model/TransitionKind.h"
#include "platform/Event.h"
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

#include <ostream>
#include <string>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 200);
const QSize kFrame(224, 168);
const QRect kWholeFrame(QPoint(0, 0), kFrame);
const QRect kMiddle(80, 60, 64, 48);

struct KindCase {
    const char* name; // letters and digits: it names the test
    TransitionKind kind;
    int param;
    int param2;
    // Where the last transition frame already shows the incoming picture at 224 x 168 (the only one
    // when N = 1, frame 25 when N = 25); empty where the kind still shows something of the outgoing
    // one there (a soft edge, a fade or zoom that completes only with the display frames, a value
    // that draws nothing).
    QRect inByLastTransitionFrame;
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<KindCase>& info)
{
    return info.param.name;
}

// Every kind with every parameter value it defines.
const KindCase kKinds[] = {
    { "AlphaCrossFade", TransitionKind::Alpha, 0, 0, kMiddle },
    { "AlphaThroughWhite", TransitionKind::Alpha, 1, 0, kMiddle },
    { "AlphaThroughBlack", TransitionKind::Alpha, 2, 0, kMiddle },
    { "Accordion", TransitionKind::Accordion, 0, 0, kMiddle },
    { "AccordionRightToLeft", TransitionKind::Accordion, 1, 0, kMiddle },
    { "Blinds8", TransitionKind::Blinds, 0, 8, {} },
    { "Blinds4RightToLeft", TransitionKind::Blinds, 1, 4, {} },
    { "CircleOut", TransitionKind::Circle, 0, 40, kMiddle },
    { "CircleIn", TransitionKind::Circle, 1, 40, {} },
    { "ClockFourFingers", TransitionKind::Clock, 2, 1, {} },
    { "ClockOneHardFinger", TransitionKind::Clock, 0, 0, kMiddle },
    { "CubeFlyUp", TransitionKind::CubeFly, 0, 0, kMiddle },
    { "CubeFlyDown", TransitionKind::CubeFly, 1, 0, kMiddle },
    { "CubeFlyRight", TransitionKind::CubeFly, 2, 0, kMiddle },
    { "CubeFlyLeft", TransitionKind::CubeFly, 3, 0, kMiddle },
    // The sweep's soft edge ends only W pixels past the far corner, so only the side it starts from
    // has faded out completely.
    { "DiagonalSweepLeftToRight", TransitionKind::DiagonalSweep, 0, 40, QRect(0, 0, 80, 40) },
    { "DiagonalSweepRightToLeft", TransitionKind::DiagonalSweep, 1, 40, QRect(144, 0, 80, 40) },
    { "DoorOpen", TransitionKind::Door, 0, 0, kMiddle },
    { "DoorClose", TransitionKind::Door, 1, 0, kMiddle },
    { "FlipVertical", TransitionKind::Flip, 0, 0, kMiddle },
    { "FlipHorizontal", TransitionKind::Flip, 1, 0, kMiddle },
    { "FlyIn", TransitionKind::Fly, 0, 0, kMiddle },
    { "FlyOut", TransitionKind::Fly, 1, 0, kMiddle },
    { "PolygonIn7", TransitionKind::Polygon, 7, 0, kMiddle },
    { "PolygonOut3", TransitionKind::Polygon, 3, 1, kMiddle },
    { "RotateInClockwise", TransitionKind::RotateIn, 0, 0, kMiddle },
    { "RotateInAnticlockwise", TransitionKind::RotateIn, 1, 0, kMiddle },
    { "ShutterVertical", TransitionKind::Shutter, 0, 40, {} },
    { "ShutterHorizontal", TransitionKind::Shutter, 1, 40, {} },
    { "SpinClockwise", TransitionKind::Spin, 0, 0, kMiddle },
    { "SpinAnticlockwise", TransitionKind::Spin, 1, 0, kMiddle },
    { "SweepLeftToRight", TransitionKind::Sweep, 0, 40, kMiddle },
    { "SweepRightToLeft", TransitionKind::Sweep, 1, 40, kMiddle },
    { "SweepBottomToUp", TransitionKind::Sweep, 2, 40, kMiddle },
    { "SweepUpToBottom", TransitionKind::Sweep, 3, 40, kMiddle },
    { "TwistLeftToRight", TransitionKind::Twist, 0, 0, kMiddle },
    { "TwistRightToLeft", TransitionKind::Twist, 1, 0, kMiddle },
    { "WipePushLeftToRight", TransitionKind::Wipe, 0, 1, kMiddle },
    { "WipeSlideRightToLeft", TransitionKind::Wipe, 1, 0, kMiddle },
    { "WipePushBottomToUp", TransitionKind::Wipe, 2, 1, kMiddle },
    { "WipeSlideUpToBottom", TransitionKind::Wipe, 3, 0, kMiddle },
    { "ZoomIn", TransitionKind::Zoom, 0, 0, {} },
    { "ZoomOut", TransitionKind::Zoom, 1, 0, {} },
};

// Parameter values outside the ranges the kinds define (kept by the settings, clamped or ignored by
// the renderers).
const KindCase kOutOfRange[] = {
    { "Alpha3", TransitionKind::Alpha, 3, 0, {} },
    { "AlphaMinus1", TransitionKind::Alpha, -1, 0, {} },
    { "Accordion7", TransitionKind::Accordion, 7, 0, kMiddle },
    { "Blinds3Strips", TransitionKind::Blinds, 0, 3, kMiddle },
    { "Blinds50Strips", TransitionKind::Blinds, 5, 50, kMiddle },
    { "CircleWidth0", TransitionKind::Circle, 0, 0, kMiddle },
    { "CircleWidthHuge", TransitionKind::Circle, 1, 1 << 30, {} },
    { "CircleWidthNegative", TransitionKind::Circle, 0, -40, kMiddle },
    { "ClockSmoothOneFinger", TransitionKind::Clock, 0, 1, {} },
    { "CubeFly9", TransitionKind::CubeFly, 9, 0, kMiddle },
    // A soft edge wider than the frame still shows at the last transition frame.
    { "DiagonalSweepWidth0", TransitionKind::DiagonalSweep, 0, 0, kMiddle },
    { "DiagonalSweepWidth1000", TransitionKind::DiagonalSweep, 1, 1000, {} },
    { "DiagonalSweepDirection5", TransitionKind::DiagonalSweep, 5, 40, {} },
    { "Door9", TransitionKind::Door, 9, 0, kMiddle },
    { "FlipMinus1", TransitionKind::Flip, -1, 0, kMiddle },
    { "Fly4", TransitionKind::Fly, 4, 0, kMiddle },
    { "Polygon0", TransitionKind::Polygon, 0, 1, kMiddle },
    { "Polygon2", TransitionKind::Polygon, 2, 0, kMiddle },
    { "Polygon40", TransitionKind::Polygon, 40, 1, kMiddle },
    { "PolygonDirection3", TransitionKind::Polygon, 5, 3, kMiddle },
    { "RotateIn2", TransitionKind::RotateIn, 2, 0, kMiddle },
    { "ShutterWidth0", TransitionKind::Shutter, 0, 0, kMiddle },
    { "ShutterWidth1000", TransitionKind::Shutter, 1, 1000, {} },
    { "ShutterDirection5", TransitionKind::Shutter, 5, 40, {} },
    { "Spin2", TransitionKind::Spin, 2, 0, kMiddle },
    { "SweepWidth0", TransitionKind::Sweep, 0, 0, kMiddle },
    { "SweepWidth1000", TransitionKind::Sweep, 3, 1000, {} },
    { "SweepDirection4", TransitionKind::Sweep, 4, 40, kMiddle },
    { "Twist2", TransitionKind::Twist, 2, 0, kMiddle },
    { "Wipe4", TransitionKind::Wipe, 4, 1, kMiddle },
    { "WipePush2", TransitionKind::Wipe, 0, 2, kMiddle },
    { "Zoom2", TransitionKind::Zoom, 2, 0, {} },
};

class TransitionContract : public ::testing::TestWithParam<KindCase> {
protected:
    // One step from a red picture into a blue one, both `pictures` in size, drawn at `frame`.
    StepSetup Setup(QSize pictures = kFrame, QSize frame = kFrame)
    {
        const KindCase& c = GetParam();
        StepSetup setup;
        setup.from = WriteFlatPicture(dir_, "red", kRed, pictures);
        setup.to = WriteFlatPicture(dir_, "blue", kBlue, pictures);
        setup.kind = static_cast<int>(c.kind);
        setup.param = c.param;
        setup.param2 = c.param2;
        setup.frame = frame;
        return setup;
    }

private:
    QTemporaryDir dir_;
};

class EveryKind : public TransitionContract { };
class OutOfRange : public TransitionContract { };

std::string SizeName(QSize size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

} // namespace

TEST_P(EveryKind, NoTransitionFramesShowsOnlyTheIncomingPicture)
{
    StepSetup setup = Setup();
    setup.transitionSeconds = 0;
    const StepRun run = RenderOneStep(setup);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 25u);
    EXPECT_TRUE(RegionIs(run.frames[0], kWholeFrame, kBlue, 2));
}

TEST_P(EveryKind, OneTransitionFrameEndsOnTheIncomingPicture)
{
    StepSetup setup = Setup();
    setup.fps = 1;
    setup.transitionSeconds = 1; // N = 1, T = 2
    setup.displaySeconds = 1;
    const StepRun run = RenderOneStep(setup);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 2u);
    const QRect in = GetParam().inByLastTransitionFrame;
    if (!in.isEmpty()) {
        EXPECT_TRUE(RegionIs(run.frames[0], in, kBlue, 3, std::string("n1-") + GetParam().name));
    }
    EXPECT_TRUE(RegionIs(run.frames[1], kWholeFrame, kBlue, 2));
}

TEST_P(EveryKind, AStopInTheMiddleEndsTheStepAtOnce)
{
    // Counted from the letterboxed first picture: 10 and 20 of the 50 transition frames shown.
    for (const int stopAt : { 11, 21 }) {
        SCOPED_TRACE(stopAt);
        const StepSetup setup = Setup();
        auto transition = NewTransition(setup.kind);
        transition->SetParams(setup.param, setup.param2);
        TransitionPairSource source(
            setup.from, setup.to, setup.effect, std::move(transition), 2, 1, 0xFF000000);
        Event stop(Event::Reset::Manual);
        StoppingSink sink(stop, stopAt);
        RenderContext context(RenderMode::TransitionPreview, kFrame.width(), kFrame.height(), source);
        context.pacing.windowGraphics = &sink;
        context.pacing.stopEvent = &stop;
        EXPECT_EQ(RunTransitionStep(context, 25), kRenderStopped);
        EXPECT_EQ(sink.shown, stopAt);
    }
}

TEST_P(EveryKind, AnEmptyFrameRendersNothingButKeepsTheFrameCount)
{
    for (const QSize pictures : { QSize(8, 8), kFrame }) {
        SCOPED_TRACE(SizeName(pictures));
        const StepRun run = RenderOneStep(Setup(pictures, QSize(0, 0)));
        EXPECT_EQ(run.result, kRenderOk);
        EXPECT_EQ(run.frames.size(), 75u);
    }
}

TEST_P(OutOfRange, OddFrameSizesOfPicturesAsLargeEndOnThePicture)
{
    for (const QSize size : { QSize(7, 5), QSize(3, 61), QSize(1, 1), QSize(101, 77) }) {
        SCOPED_TRACE(SizeName(size));
        StepSetup setup = Setup(size, size);
        setup.transitionSeconds = 1;
        setup.fps = 10;
        const StepRun run = RenderOneStep(setup);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 20u);
        EXPECT_TRUE(RegionIs(run.frames[19], QRect(QPoint(0, 0), size), kBlue, 2));
    }
}

TEST_P(OutOfRange, OddFrameSizesOfLetterboxedPicturesRenderEveryFrame)
{
    for (const QSize size : { kFrame, QSize(101, 77), QSize(1, 1), QSize(3, 2) }) {
        SCOPED_TRACE(SizeName(size));
        StepSetup setup = Setup(kFrame, size);
        setup.transitionSeconds = 1; // N = 25
        const StepRun run = RenderOneStep(setup);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 50u);
        // At other sizes the picture is letterboxed, so only the frame of its own shape is checked.
        const QRect in = GetParam().inByLastTransitionFrame;
        if (size == kFrame && !in.isEmpty()) {
            EXPECT_TRUE(RegionIs(run.frames[24], in, kBlue, 3, std::string("odd-") + GetParam().name));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TransitionContract, EveryKind, ::testing::ValuesIn(kKinds), CaseName);
INSTANTIATE_TEST_SUITE_P(TransitionContract, OutOfRange, ::testing::ValuesIn(kOutOfRange), CaseName);
