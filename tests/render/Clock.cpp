// Clock: the plan's numbers, the fast fade against the sub-step reference, and frames from flat pictures.
#include "render/RenderHarness.h"
#include "render/transitions/ClockSweep.h"
#include "support/PixelCheck.h"

#include <cmath>
#include <numbers>

using namespace slidecaster;
using namespace slidecaster::testing;

// For each finger count and edge: the total sweep angle, sub-steps per frame, the per-sub-step
// fade factor and the number of start rays. Hard edges take one sub-step and factor 0. Smooth
// edges take 5 sub-steps with a total 5 % larger (360 becomes 378). A factor of 0.2^(1/15) leaves
// a fifth of the alpha after 15 sub-steps. Finger count 3 gives no starts and no sweep.
TEST(ClockPlan, SweepsSubStepsAndFactors)
{
    struct Case {
        int fingers;
        bool smooth;
        float total;
        int subSteps;
        float factor;
        std::size_t starts;
    };
    const Case cases[] = {
        { 0, false, 360.0f, 1, 0.0f, 1 },
        { 1, false, 180.0f, 1, 0.0f, 2 },
        { 2, false, 90.0f, 1, 0.0f, 4 },
        { 0, true, 377.99997f, 5, std::pow(0.2f, 1.0f / 15.0f), 1 },
        { 1, true, 188.99998f, 5, std::pow(0.2f, 1.0f / 15.0f), 2 },
        { 2, true, 94.49999f, 5, std::pow(0.2f, 1.0f / 30.0f), 4 },
        { 3, true, 0.0f, 5, std::pow(0.2f, 1.0f / 15.0f), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fingers) + (c.smooth ? " smooth" : " hard"));
        const ClockPlan plan = PlanClock(c.fingers, c.smooth, 50);
        EXPECT_FLOAT_EQ(plan.total, c.total);
        EXPECT_EQ(plan.subSteps, c.subSteps);
        // The angle per sub-step is total / N / subSteps; for one smooth finger, 378 / 50 / 5 =
        // 1.512 degrees.
        EXPECT_FLOAT_EQ(plan.delta, c.total / 50.0f / static_cast<float>(c.subSteps));
        EXPECT_FLOAT_EQ(plan.factor, c.factor);
        EXPECT_EQ(plan.starts.size(), c.starts);
    }
    // One finger, hard: after frame t the sweep is 360 (t + 1) / N.
    const std::vector<float> sweeps = ClockSweeps(PlanClock(0, false, 50), 50);
    // After frame 11, 360 x 12 / 50 = 86.4 degrees.
    EXPECT_NEAR(sweeps[11], 86.4f, 1e-3f);
    EXPECT_NEAR(sweeps[49], 360.0f, 1e-3f);
}

// The fast path fills one entry table for the whole run. The reference adds each sub-step's pie
// region in turn. At the end of every frame both must give nearly the same count per pixel.
TEST(ClockSweep, FastFadeMatchesTheSubStepReference)
{
    for (const int fingers : { 0, 1, 2 }) {
        for (const bool smooth : { false, true }) {
            for (const auto& [frames, size] : { std::pair { 3, QSize(84, 62) },
                     std::pair { 8, QSize(84, 62) }, std::pair { 8, QSize(83, 61) } }) {
                SCOPED_TRACE(std::to_string(fingers) + (smooth ? " smooth N " : " hard N ")
                    + std::to_string(frames) + " width " + std::to_string(size.width()));
                // In an odd frame the start rays run through pixel centres, which either side may claim.
                const int onRays = size.width() % 2 == 1 ? size.width() + size.height() : 0;
                const ClockPlan plan = PlanClock(fingers, smooth, frames);
                const int count = plan.subSteps * frames;
                FadeByEntry fast(size, plan.factor);
                FillClockEntries(fast, plan, count);
                FadeStep reference(size, plan.factor);
                const std::vector<float> sweeps = ClockSweeps(plan, count);
                // Every sub-step adds its region, but counts are compared only when s + 1 is a
                // multiple of subSteps, which marks a frame boundary.
                for (int s = 0; s < count; ++s) {
                    reference.AddRegion(ClockRegion(plan, size.width(), size.height(), sweeps[s]));
                    if ((s + 1) % plan.subSteps != 0)
                        continue;
                    // Pixels on a pie's edge may fall on either side of it; anything else moves
                    // whole wedges.
                    int exact = 0;
                    int farOff = 0;
                    for (int y = 0; y < size.height(); ++y)
                        for (int x = 0; x < size.width(); ++x) {
                            const std::int64_t diff
                                = std::abs(fast.CountAt(x, y, s + 1) - reference.CountAt(x, y));
                            exact += diff == 0 ? 1 : 0;
                            farOff += diff > 1 ? 1 : 0;
                        }
                    // At least 97 % of pixels must match exactly; at 84 x 62 that is 5051 of 5208,
                    // and an odd width also excuses the pixels on the start rays.
                    EXPECT_GE(exact, size.width() * size.height() * 97 / 100 - onRays)
                        << "sub-step " << s + 1;
                    // At most 0.5 % may differ by more than one sub-step, which is 26 pixels at 84
                    // x 62.
                    EXPECT_LE(farOff, size.width() * size.height() / 200 + onRays) << "sub-step " << s + 1;
                }
            }
        }
    }
}

namespace {

// Builds one kind 4 step from red to blue at 224 x 168, with the finger count as param and the
// edge flag as param2.
class ClockTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    StepRun Run(int fingers, int smooth)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 4;
        setup.param = fingers;
        setup.param2 = smooth;
        return RenderOneStep(setup); // N = 50
    }
};

// A 5 x 5 patch `radius` pixels from the centre at `degrees` clockwise from twelve o'clock.
QRect At(double degrees, double radius)
{
    // Subtracting 90 puts 0 degrees at twelve o'clock. Image y grows downward, so rising angles
    // turn clockwise. At(90, 60) gives the patch at (170, 82).
    const double a = (degrees - 90.0) * std::numbers::pi / 180.0;
    return QRect(static_cast<int>(112 + radius * std::cos(a)) - 2,
        static_cast<int>(84 + radius * std::sin(a)) - 2, 5, 5);
}

} // namespace

TEST_F(ClockTest, OneHardFingerSweepsClockwiseFromTwelve)
{
    const StepRun run = Run(0, 0);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 75u);
    // Frame 11: 86.4 degrees swept, fully transparent.
    for (const double degrees : { 5.0, 45.0, 80.0 })
        EXPECT_TRUE(RegionIs(run.frames[11], At(degrees, 60), blue, 0)) << degrees;
    for (const double degrees : { 95.0, 180.0, 270.0, 355.0 })
        EXPECT_TRUE(RegionIs(run.frames[11], At(degrees, 60), red, 0)) << degrees;
    EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 0));
}

TEST_F(ClockTest, TwoFingersHalfwayUncoverTheUpperRightAndLowerLeftQuarters)
{
    for (const int smooth : { 0, 1 }) {
        SCOPED_TRACE(smooth);
        const StepRun run = Run(1, smooth);
        ASSERT_EQ(run.result, kRenderOk);
        // Frame 24 is halfway: each of the two fingers, starting at 0 and 180 degrees, has swept
        // 90 degrees when hard and 94.5 when smooth.
        const QImage& frame = run.frames[24];
        // Away from the trailing edge (the soft edge trails by up to about 20 degrees).
        EXPECT_TRUE(RegionIs(frame, At(30, 50), blue, 2));
        EXPECT_TRUE(RegionIs(frame, At(210, 50), blue, 2));
        EXPECT_TRUE(RegionIs(frame, At(120, 50), red, 0));
        EXPECT_TRUE(RegionIs(frame, At(300, 50), red, 0));
        EXPECT_TRUE(RegionIs(frame, At(350, 50), red, 0));
    }
}

TEST_F(ClockTest, FourSoftFingersAndAnUnknownFingerCount)
{
    const StepRun four = Run(2, 1);
    ASSERT_EQ(four.result, kRenderOk);
    // Frame 24: 47 degrees swept from 12, 3, 6 and 9 o'clock; the soft edge trails behind.
    for (const double start : { 0.0, 90.0, 180.0, 270.0 }) {
        // At 189 x 25 / 50 = 47.25 degrees, 10 degrees past each start lies well inside the swept
        // wedge, and 70 degrees past it has not yet been reached.
        EXPECT_TRUE(RegionIs(four.frames[24], At(start + 10, 60), blue, 2)) << start;
        EXPECT_TRUE(RegionIs(four.frames[24], At(start + 70, 60), red, 0)) << start;
        // Just behind the sweep's leading edge, this patch lies in the soft band and still mixes
        // both pictures.
        const QColor edge = MeanColour(four.frames[24], At(start + 44, 60));
        EXPECT_GT(edge.red(), 20) << start; // inside the soft band: partly both
        EXPECT_GT(edge.blue(), 20) << start;
    }
    const StepRun none = Run(7, 1);
    ASSERT_EQ(none.result, kRenderOk);
    // An unknown finger count sweeps nothing, so red remains on the last transition frame.
    EXPECT_TRUE(RegionIs(none.frames[49], QRect(0, 0, 224, 168), red, 0));
}
