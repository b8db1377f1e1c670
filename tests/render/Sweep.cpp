// Sweep: the plan's numbers, the entry map against the straightforward fade step, and real frames.
#include "render/RenderHarness.h"
#include "render/transitions/FadeStep.h"
#include "render/transitions/SweepGeometry.h"
#include "support/PixelCheck.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace slidecaster;
using namespace slidecaster::testing;

TEST(SweepPlan, NumbersForBottomToUpWithWidthForty)
{
    const SweepPlan plan = PlanSweep({ 224, 168 }, 50, SweepDirection::BottomToUp, 40);
    EXPECT_NEAR(plan.travel, -4.16f, 1e-5);
    EXPECT_EQ(plan.subSteps, 5);
    EXPECT_NEAR(plan.step, -0.832f, 1e-5);
    EXPECT_NEAR(plan.factor, std::pow(0.2f, 0.832f / 40.0f), 1e-6);

    EXPECT_NEAR(PlanSweep({ 224, 168 }, 50, SweepDirection::LeftToRight, 40).travel, 5.28f, 1e-5);
    EXPECT_NEAR(PlanSweep({ 224, 168 }, 50, SweepDirection::RightToLeft, 40).travel, -5.28f, 1e-5);
    EXPECT_NEAR(PlanSweep({ 224, 168 }, 50, SweepDirection::UpToBottom, 40).travel, 4.16f, 1e-5);
    // Out-of-range values are clamped: width to 1..80, direction to 0..3.
    EXPECT_FLOAT_EQ(PlanSweep({ 224, 168 }, 50, SweepDirection::LeftToRight, 0).factor,
        PlanSweep({ 224, 168 }, 50, SweepDirection::LeftToRight, 1).factor);
    EXPECT_FLOAT_EQ(
        PlanSweep({ 224, 168 }, 50, SweepDirection::LeftToRight, 300).travel, (80.0f + 224.0f) / 50.0f);
    EXPECT_EQ(SweepDirectionFrom(7), SweepDirection::UpToBottom);
    EXPECT_EQ(SweepDirectionFrom(-2), SweepDirection::LeftToRight);
    // Under a pixel a frame: one sub-step.
    EXPECT_EQ(PlanSweep({ 224, 168 }, 400, SweepDirection::LeftToRight, 40).subSteps, 1);
}

TEST(SweepEntries, TheEdgeCrossesTheFrameAndEndsWidthBeyondIt)
{
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        const QSize size(224, 168);
        const SweepPlan plan = PlanSweep(size, 50, SweepDirectionFrom(direction), 40);
        const std::vector<int> entries = SweepEntryList(size, 50, direction, 40);
        const bool columns = direction < 2;
        ASSERT_EQ(static_cast<int>(entries.size()), columns ? 224 : 168);
        const bool fromStart = direction == 0 || direction == 3;
        const int first = fromStart ? 0 : static_cast<int>(entries.size()) - 1;
        const int last = fromStart ? static_cast<int>(entries.size()) - 1 : 0;
        EXPECT_EQ(entries[first], 1);
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (fromStart)
                EXPECT_GE(entries[i], entries[i - 1]);
            else
                EXPECT_LE(entries[i], entries[i - 1]);
        }
        // The far line has been inside for about W pixels of travel at the end.
        const int total = 50 * plan.subSteps;
        const float travelled = static_cast<float>(total - entries[last] + 1) * std::abs(plan.step);
        EXPECT_NEAR(travelled, 40.5f, std::abs(plan.step));
    }
}

TEST(SweepEntries, FastMapMatchesTheCountingFadeStep)
{
    // The reference counts every sub-step's rectangle per pixel.
    struct Case {
        QSize size;
        int frames;
        int direction;
        int width;
    };
    for (const Case& c :
        { Case { { 224, 168 }, 50, 0, 40 }, Case { { 224, 168 }, 50, 1, 40 },
            Case { { 224, 168 }, 50, 2, 40 }, Case { { 224, 168 }, 50, 3, 40 }, Case { { 101, 77 }, 7, 1, 1 },
            Case { { 101, 77 }, 3, 2, 80 }, Case { { 33, 250 }, 1, 3, 13 } }) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " N = " << c.frames
                                          << " direction " << c.direction << " W = " << c.width);
        const SweepDirection direction = SweepDirectionFrom(c.direction);
        const SweepPlan plan = PlanSweep(c.size, c.frames, direction, c.width);
        FadeByEntry fast(c.size, plan.factor);
        FillSweepFade(fast, c.frames, direction, plan);
        FadeStep reference(c.size, plan.factor);
        SweepRect rect(c.size, direction, plan);
        for (int t = 0; t < c.frames; ++t) {
            for (int s = 0; s < plan.subSteps; ++s) {
                QPainterPath path;
                path.addRect(rect.Next());
                reference.AddRegion(path);
            }
            // The reference rasterises edges in 1/64 pixel steps: an edge within that of a pixel
            // centre may take the pixel's line one sub-step later. So a few lines (at most 5 %)
            // may be off by one sub-step, none by more.
            const int done = (t + 1) * plan.subSteps;
            int differing = 0;
            int farOff = 0;
            for (int y = 0; y < c.size.height(); ++y)
                for (int x = 0; x < c.size.width(); ++x) {
                    const auto off = std::abs(fast.CountAt(x, y, done) - reference.CountAt(x, y));
                    differing += off > 0 ? 1 : 0;
                    farOff += off > 1 ? 1 : 0;
                }
            EXPECT_EQ(farOff, 0) << "frame " << t;
            EXPECT_LE(differing, c.size.width() * c.size.height() / 20) << "frame " << t;
        }
    }
}

TEST(SweepStep, RunsFromEachEdge)
{
    QTemporaryDir dir;
    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 200);
    StepSetup setup;
    setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
    setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
    setup.kind = 14;
    setup.param2 = 40;
    setup.transitionSeconds = 2; // N = 50
    setup.displaySeconds = 1;
    // Frame 20: the edge has come about 111 (columns) or 89 (rows) pixels from its start; the
    // line where it started is nearly gone, the far side still the outgoing picture.
    struct Case {
        int direction;
        QRect start;
        QRect far;
    };
    for (const Case& c : { Case { 0, { 0, 0, 4, 168 }, { 200, 0, 24, 168 } },
             Case { 1, { 220, 0, 4, 168 }, { 0, 0, 24, 168 } },
             Case { 2, { 0, 164, 224, 4 }, { 0, 0, 224, 24 } },
             Case { 3, { 0, 0, 224, 4 }, { 0, 144, 224, 24 } } }) {
        SCOPED_TRACE(c.direction);
        setup.param = c.direction;
        const StepRun run = RenderOneStep(setup);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        EXPECT_TRUE(RegionIs(run.frames[20], c.start, blue, 8, "sweep-start")); // 0.2^2 or less left
        EXPECT_TRUE(RegionIs(run.frames[20], c.far, red, 1, "sweep-far"));
        // At the last transition frame the far line has faded to about a fifth.
        const QRect farLine = c.far.width() == 224 ? QRect(0, c.far.y() == 0 ? 0 : 167, 224, 1)
                                                   : QRect(c.far.x() == 0 ? 0 : 223, 0, 1, 168);
        EXPECT_TRUE(RegionIs(run.frames[49], farLine, QColor(40, 0, 160), 6, "sweep-last"));
        EXPECT_TRUE(RegionIs(run.frames[50], QRect(0, 0, 224, 168), blue, 2));
    }
}
