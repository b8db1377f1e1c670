// Diagonal sweep: the sub-step plan, the per-pixel entry walk against one faded region per sub-step,
// and frames drawn from flat-colour pictures.
#include "render/RenderHarness.h"
#include "render/transitions/DiagonalSweepGeometry.h"
#include "render/transitions/FadeStep.h"
#include "support/PixelCheck.h"

#include <algorithm>
#include <cstdlib>

using namespace slidecaster;
using namespace slidecaster::testing;

TEST(DiagonalSweepPlan, SubStepsAndFactorForAFrameOf224)
{
    // w = 224, W = 40, N = 50: G = 9.76, k = 10, step = 0.976, f = 0.2^(0.976 / 120).
    const DiagonalSweepPlan plan = PlanDiagonalSweep(0, 40, { 224, 168 }, 50);
    EXPECT_NEAR(plan.distance, 9.76f, 1e-5);
    EXPECT_EQ(plan.subSteps, 10);
    EXPECT_NEAR(plan.step, 0.976f, 1e-5);
    EXPECT_NEAR(plan.factor, 0.987f, 5e-4);
    EXPECT_FLOAT_EQ(plan.edgeStart, 0.0f);

    const DiagonalSweepPlan back = PlanDiagonalSweep(1, 40, { 224, 168 }, 50);
    EXPECT_NEAR(back.step, -0.976f, 1e-5);
    EXPECT_FLOAT_EQ(back.edgeStart, 224.0f);
    EXPECT_FLOAT_EQ(back.factor, plan.factor);

    // Slow sweeps take one sub-step per frame; another direction does not move at all.
    const DiagonalSweepPlan slow = PlanDiagonalSweep(0, 40, { 224, 168 }, 1000);
    EXPECT_EQ(slow.subSteps, 1);
    EXPECT_NEAR(slow.step, 0.488f, 1e-5);
    const DiagonalSweepPlan still = PlanDiagonalSweep(2, 40, { 224, 168 }, 50);
    EXPECT_FLOAT_EQ(still.step, 0.0f);
    EXPECT_FLOAT_EQ(still.factor, 1.0f);
}

TEST(DiagonalSweepPlan, WidthsOutsideOneToEightyAreClamped)
{
    EXPECT_FLOAT_EQ(PlanDiagonalSweep(0, 0, { 224, 168 }, 50).width, 1.0f);
    EXPECT_FLOAT_EQ(PlanDiagonalSweep(0, -5, { 224, 168 }, 50).width, 1.0f);
    EXPECT_FLOAT_EQ(PlanDiagonalSweep(0, 500, { 224, 168 }, 50).width, 80.0f);
    EXPECT_GT(PlanDiagonalSweep(0, 0, { 224, 168 }, 50).factor, 0.0f);
}

TEST(DiagonalSweepEntries, MatchOneFadedRegionPerSubStep)
{
    struct Case {
        int direction;
        int width;
        QSize size;
        int frames;
    };
    const Case cases[] = {
        { 0, 20, { 120, 90 }, 12 },
        { 1, 20, { 120, 90 }, 12 },
        { 0, 3, { 97, 61 }, 40 },
        { 1, 80, { 64, 100 }, 7 },
        { 0, 40, { 50, 30 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " W " << c.width << " at "
                                          << c.size.width() << "x" << c.size.height() << " N " << c.frames);
        const DiagonalSweepPlan plan = PlanDiagonalSweep(c.direction, c.width, c.size, c.frames);
        const std::int64_t total = std::int64_t { c.frames } * plan.subSteps;
        FadeByEntry fast(c.size, plan.factor);
        DiagonalSweepEntries(
            plan, c.size, total, FadeByEntry::kNever, [&](int y) { return fast.EntryRow(y); });
        FadeStep reference(c.size, plan.factor);
        float edge = plan.edgeStart;
        int differing = 0;
        std::int64_t worstStep = 0;
        for (int t = 0; t < c.frames; ++t) {
            for (int i = 0; i < plan.subSteps; ++i) {
                edge += plan.step;
                reference.AddRegion(DiagonalSweepRegion(plan, c.size, edge));
            }
            const int done = (t + 1) * plan.subSteps;
            for (int y = 0; y < c.size.height(); ++y)
                for (int x = 0; x < c.size.width(); ++x) {
                    const std::int64_t step = std::abs(fast.CountAt(x, y, done) - reference.CountAt(x, y));
                    worstStep = std::max(worstStep, step);
                    differing += step != 0;
                }
        }
        // Pixel centres within a rounding step of the edge at some sub-step may be counted one
        // sub-step apart (the rasteriser snaps the path to a fixed-point grid); nothing else differs.
        EXPECT_LE(worstStep, 1);
        EXPECT_LE(differing, c.frames * c.size.width() * c.size.height() / 100);
    }
}

class DiagonalSweepFrames : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    StepRun Run(int direction, int width, int seconds = 2)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 6;
        setup.param = direction;
        setup.param2 = width;
        setup.transitionSeconds = seconds; // N = 25 a second
        return RenderOneStep(setup);
    }
};

TEST_F(DiagonalSweepFrames, TheEdgeRunsFromTheStartingCorner)
{
    // Frame 24: the edge's top end is at 25 x 9.76 = 244 (left to right); behind it by more than
    // 3W = 120 pixels the outgoing picture has faded below 20 %.
    const StepRun ltr = Run(0, 40);
    ASSERT_EQ(ltr.result, kRenderOk);
    EXPECT_TRUE(RegionIs(ltr.frames[24], QRect(0, 0, 30, 30), blue, 25, "sweep-ltr-start"));
    EXPECT_TRUE(RegionIs(ltr.frames[24], QRect(190, 130, 34, 38), red, 2, "sweep-ltr-far"));
    const StepRun rtl = Run(1, 40);
    ASSERT_EQ(rtl.result, kRenderOk);
    EXPECT_TRUE(RegionIs(rtl.frames[24], QRect(194, 0, 30, 30), blue, 25, "sweep-rtl-start"));
    EXPECT_TRUE(RegionIs(rtl.frames[24], QRect(0, 130, 34, 38), red, 2, "sweep-rtl-far"));
    // A narrow edge: just behind the sharp edge the incoming picture is fully there.
    const StepRun sharp = Run(0, 1);
    EXPECT_TRUE(RegionIs(sharp.frames[24], QRect(60, 60, 20, 20), blue, 2, "sweep-sharp-behind"));
    EXPECT_TRUE(RegionIs(sharp.frames[24], QRect(150, 120, 20, 20), red, 2, "sweep-sharp-ahead"));
}

TEST_F(DiagonalSweepFrames, AnUnknownDirectionKeepsTheOutgoingPicture)
{
    const StepRun run = Run(2, 40, 1); // N = 25
    ASSERT_EQ(run.result, kRenderOk);
    EXPECT_TRUE(RegionIs(run.frames[0], QRect(0, 0, 224, 168), red, 2));
    EXPECT_TRUE(RegionIs(run.frames[24], QRect(0, 0, 224, 168), red, 2));
    EXPECT_TRUE(RegionIs(run.frames[25], QRect(0, 0, 224, 168), blue, 2));
}
