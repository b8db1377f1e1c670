// Circle: the plan's numbers, the fast fade against the sub-step reference, and frames from flat pictures.
#include "render/RenderHarness.h"
#include "render/transitions/CircleSweep.h"
#include "support/PixelCheck.h"

#include <cmath>

using namespace slidecaster;
using namespace slidecaster::testing;

TEST(CirclePlan, NumbersOfA224PixelFrame)
{
    // w = 224, W = 40, N = 50: D = 264, c = sqrt(2 D^2) / N x 0.5 = 3.73, k = 4, step 0.933, f 0.963.
    const CirclePlan plan = PlanCircle(224, 40, 50);
    EXPECT_FLOAT_EQ(plan.span, 264.0f);
    EXPECT_NEAR(plan.perFrame, 3.7335, 1e-3);
    EXPECT_EQ(plan.subSteps, 4);
    EXPECT_NEAR(plan.step, 0.9334, 1e-3);
    EXPECT_NEAR(plan.factor, 0.9632, 1e-3);

    EXPECT_EQ(PlanCircle(224, 0, 50).factor, 0.0f); // no soft edge: gone at once
    const CirclePlan slow = PlanCircle(100, 10, 500); // c below 1: one sub-step
    EXPECT_EQ(slow.subSteps, 1);
    EXPECT_FLOAT_EQ(slow.step, slow.perFrame);
    EXPECT_EQ(PlanCircle(224, 1000, 50).span, 304.0f); // the soft edge is drawn clamped to 80
    EXPECT_EQ(PlanCircle(224, 40, 0).subSteps, PlanCircle(224, 40, 1).subSteps);
}

TEST(CircleSweep, FastFadeMatchesTheSubStepReference)
{
    struct Case {
        QSize size;
        int direction;
        int width;
        int frames;
    };
    const Case cases[] = {
        { { 96, 72 }, 0, 40, 10 },
        { { 96, 72 }, 1, 40, 10 },
        { { 97, 61 }, 1, 7, 6 },
        { { 97, 61 }, 0, 80, 4 },
        { { 64, 48 }, 0, 0, 8 },
        { { 64, 48 }, 1, 0, 5 },
        { { 64, 48 }, 2, 40, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + " direction "
            + std::to_string(c.direction) + " W " + std::to_string(c.width) + " N "
            + std::to_string(c.frames));
        const CirclePlan plan = PlanCircle(c.size.width(), c.width, c.frames);
        FadeByEntry fast(c.size, plan.factor);
        CircleSweep(c.size.width(), c.size.height(), c.direction, plan.step)
            .FillEntries(fast, plan.subSteps * c.frames);
        FadeStep reference(c.size, plan.factor);
        CircleSweep sweep(c.size.width(), c.size.height(), c.direction, plan.step);
        const int pixels = c.size.width() * c.size.height();
        for (int t = 0; t < c.frames; ++t) {
            for (int i = 0; i < plan.subSteps; ++i) {
                sweep.Advance();
                reference.AddRegion(sweep.Region());
            }
            SCOPED_TRACE(t);
            // The rasteriser approximates circles and rounds to 1/64 pixel: a pixel lying on a
            // sub-step's edge may fall on the other side of it (one sub-step apart, a few levels).
            // Anything else (an off-by-one sub-step, a wrong centre or radius) moves whole rings.
            int exact = 0;
            int farOff = 0;
            for (int y = 0; y < c.size.height(); ++y)
                for (int x = 0; x < c.size.width(); ++x) {
                    const std::int64_t diff
                        = std::abs(fast.CountAt(x, y, (t + 1) * plan.subSteps) - reference.CountAt(x, y));
                    exact += diff == 0 ? 1 : 0;
                    farOff += diff > 1 ? 1 : 0;
                }
            EXPECT_GE(exact, pixels * 95 / 100);
            EXPECT_LE(farOff, 2); // the far corner of an odd frame lies on the big circle itself
        }
    }
}

namespace {

class CircleTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    StepRun Run(int direction, int width)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 3;
        setup.param = direction;
        setup.param2 = width;
        return RenderOneStep(setup); // N = 50
    }
};

const QRect kCentre(100, 72, 24, 24);
const QRect kCorners[]
    = { QRect(0, 0, 6, 6), QRect(218, 0, 6, 6), QRect(0, 162, 6, 6), QRect(218, 162, 6, 6) };

} // namespace

TEST_F(CircleTest, SmallToBigOpensFromTheCentreAndLeavesATraceInTheCorners)
{
    const StepRun run = Run(0, 40);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 75u);
    // Frame 24: radius 25 x 3.73 = 93; the centre has been inside for ~90 sub-steps (alpha
    // 255 x 0.963^90 = 9), the corners (140 px out) not yet.
    EXPECT_TRUE(RegionIs(run.frames[24], kCentre, blue, 8));
    for (const QRect& corner : kCorners)
        EXPECT_TRUE(RegionIs(run.frames[24], corner, red, 1));
    // Last transition frame: the corners entered ~50 sub-steps ago (alpha 255 x 0.963^50 = 39).
    for (const QRect& corner : kCorners) {
        const QColor mean = MeanColour(run.frames[49], corner);
        EXPECT_GT(mean.red(), 10);
        EXPECT_LT(mean.red(), 60);
    }
    EXPECT_TRUE(RegionIs(run.frames[50], QRect(0, 0, 224, 168), blue, 1)); // then the picture itself
}

TEST_F(CircleTest, BigToSmallClosesTowardTheCentre)
{
    const StepRun run = Run(1, 40);
    ASSERT_EQ(run.result, kRenderOk);
    for (const QRect& corner : kCorners)
        EXPECT_TRUE(RegionIs(run.frames[24], corner, blue, 8));
    EXPECT_TRUE(RegionIs(run.frames[24], kCentre, red, 1));
    // The inner circle vanishes at about frame 37; the centre is mostly in by the last frame.
    EXPECT_LT(MeanColour(run.frames[49], kCentre).red(), 40);
    EXPECT_GT(MeanColour(run.frames[49], kCentre).blue(), 160);
}

TEST_F(CircleTest, AHardEdgeAndAnUnknownDirection)
{
    // W = 0: pixels inside the circle show the incoming picture at once.
    const StepRun hard = Run(0, 0);
    ASSERT_EQ(hard.result, kRenderOk);
    // Frame 9: radius 10 x (224 / sqrt 2 / 50) = 31.7.
    EXPECT_TRUE(RegionIs(hard.frames[9], QRect(112 - 21, 84 - 21, 42, 42), blue, 0));
    EXPECT_TRUE(RegionIs(hard.frames[9], QRect(112 + 33, 84 - 5, 10, 10), red, 0));
    // Another direction fades nothing: the outgoing picture stays for the whole transition.
    const StepRun none = Run(5, 40);
    ASSERT_EQ(none.result, kRenderOk);
    EXPECT_TRUE(RegionIs(none.frames[49], QRect(0, 0, 224, 168), red, 0));
    EXPECT_TRUE(RegionIs(none.frames[50], QRect(0, 0, 224, 168), blue, 0));
}

TEST(CircleSweep, AbsurdlyLongTransitionsKeepTheirOrderWithoutAHugeTable)
{
    // N = 2^24 frames: more sub-steps than are remembered; entries still grow outward (or inward).
    const int frames = 1 << 24;
    for (const int direction : { 0, 1 }) {
        SCOPED_TRACE(direction);
        const CirclePlan plan = PlanCircle(16, 40, frames);
        FadeByEntry fade(QSize(16, 16), plan.factor);
        CircleSweep(16, 16, direction, plan.step).FillEntries(fade, SubStepsAfter(frames - 1, plan.subSteps));
        const std::int32_t centre = fade.EntryRow(8)[8];
        const std::int32_t corner = fade.EntryRow(0)[0];
        ASSERT_NE(centre, FadeByEntry::kNever);
        ASSERT_NE(corner, FadeByEntry::kNever);
        EXPECT_GT(direction == 0 ? corner : centre, 1 << 21); // beyond the remembered sub-steps
        EXPECT_LT(direction == 0 ? centre : corner, direction == 0 ? corner : centre);
    }
}
