// Shutter: the plan's numbers, the entry map against the straightforward fade step, and real frames.
#include "render/RenderHarness.h"
#include "render/transitions/FadeStep.h"
#include "render/transitions/ShutterGeometry.h"
#include "support/PixelCheck.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace slidecaster;
using namespace slidecaster::testing;

TEST(ShutterPlan, NumbersForAVerticalShutterOfWidthForty)
{
    const ShutterPlan plan = PlanShutter({ 224, 168 }, 50, 0, 40);
    EXPECT_NEAR(plan.growth, 0.85f, 1e-6);
    EXPECT_NEAR(plan.perFrame, 1.904f, 1e-5);
    EXPECT_EQ(plan.subSteps, 2);
    EXPECT_NEAR(plan.step, 0.952f, 1e-5);
    EXPECT_NEAR(plan.factor, std::pow(0.2f, 0.952f / 40.0f), 1e-6);

    const ShutterPlan horizontal = PlanShutter({ 224, 168 }, 50, 1, 40);
    EXPECT_NEAR(horizontal.perFrame, 0.85f * 168 / 50 * 0.5f, 1e-5);
    EXPECT_EQ(horizontal.subSteps, 2);

    // Widths outside 1..80 are clamped.
    EXPECT_FLOAT_EQ(PlanShutter({ 224, 168 }, 50, 0, 0).factor, PlanShutter({ 224, 168 }, 50, 0, 1).factor);
    EXPECT_FLOAT_EQ(PlanShutter({ 224, 168 }, 50, 0, 900).growth, 1.2f);
    // A step under one pixel a frame takes one sub-step.
    EXPECT_EQ(PlanShutter({ 224, 168 }, 500, 0, 40).subSteps, 1);
}

TEST(ShutterEntries, BandsMeetInTheMiddleAfterAboutThirtyFrames)
{
    const std::vector<int> entries = ShutterEntries({ 224, 168 }, 50, 0, 40);
    ASSERT_EQ(entries.size(), 224u);
    // The edges go at the first sub-step, the middle when a reaches 112: sub-step 59, frame 29.
    EXPECT_EQ(entries.front(), 1);
    EXPECT_EQ(entries.back(), 1);
    EXPECT_EQ(*std::max_element(entries.begin(), entries.end()), 59);
    for (int x = 0; x < 224; ++x) {
        SCOPED_TRACE(x);
        EXPECT_LE(std::abs(entries[x] - entries[223 - x]), 1); // both bands alike
        if (x > 0 && x < 112) {
            EXPECT_GE(entries[x], entries[x - 1]); // band A grows inward
        }
    }
    // Horizontal: one entry per row. Another direction fades nothing.
    EXPECT_EQ(ShutterEntries({ 224, 168 }, 50, 1, 40).size(), 168u);
    EXPECT_TRUE(ShutterEntries({ 224, 168 }, 50, 2, 40).empty());
    EXPECT_TRUE(ShutterEntries({ 224, 168 }, 50, -1, 40).empty());
}

namespace {

QPainterPath RegionPath(const ShutterRegion& region, QSize size)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (region.whole) {
        path.addRect(QRectF(QPointF(0, 0), QSizeF(size)));
    } else {
        path.addRect(region.bandA);
        path.addRect(region.bandB);
    }
    return path;
}

} // namespace

TEST(ShutterEntries, FastMapMatchesTheCountingFadeStep)
{
    // The reference counts every sub-step's region (both bands, or the whole frame) per pixel.
    struct Case {
        QSize size;
        int frames;
        int direction;
        int width;
    };
    for (const Case& c :
        { Case { { 224, 168 }, 50, 0, 40 }, Case { { 224, 168 }, 50, 1, 40 }, Case { { 101, 77 }, 7, 0, 1 },
            Case { { 101, 77 }, 3, 1, 80 }, Case { { 33, 250 }, 1, 1, 13 } }) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " N = " << c.frames
                                          << " direction " << c.direction << " W = " << c.width);
        const ShutterPlan plan = PlanShutter(c.size, c.frames, c.direction, c.width);
        const auto direction = static_cast<ShutterDirection>(c.direction);
        FadeByEntry fast(c.size, plan.factor);
        FillShutterFade(fast, c.frames, direction, plan);
        FadeStep reference(c.size, plan.factor);
        ShutterBands bands(c.size, direction, plan);
        for (int t = 0; t < c.frames; ++t) {
            for (int s = 0; s < plan.subSteps; ++s)
                reference.AddRegion(RegionPath(bands.Next(), c.size));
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

namespace {

QColor Faded(QColor outgoing, QColor incoming, int alpha)
{
    const auto mix = [alpha](int o, int i) { return (o * alpha + i * (255 - alpha) + 127) / 255; };
    return QColor(mix(outgoing.red(), incoming.red()), mix(outgoing.green(), incoming.green()),
        mix(outgoing.blue(), incoming.blue()));
}

class ShutterStep : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    StepSetup Setup(int direction, int width)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 12;
        setup.param = direction;
        setup.param2 = width;
        setup.transitionSeconds = 2; // N = 50
        setup.displaySeconds = 1;
        return setup;
    }
    // The expected colour of a pixel `entry` sub-steps in, after frame t.
    QColor At(const ShutterPlan& plan, int entry, int t)
    {
        const int m = std::max(0, (t + 1) * plan.subSteps - entry + 1);
        return Faded(
            red, blue, static_cast<int>(std::lround(255.0f * std::pow(plan.factor, static_cast<float>(m)))));
    }
};

} // namespace

TEST_F(ShutterStep, OpensFromTheEdgesAndFadesTheWholeFrameToTheEnd)
{
    for (const int direction : { 0, 1 }) {
        SCOPED_TRACE(direction);
        const StepRun run = RenderOneStep(Setup(direction, 40));
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        const ShutterPlan plan = PlanShutter({ 224, 168 }, 50, direction, 40);
        const std::vector<int> entries = ShutterEntries({ 224, 168 }, 50, direction, 40);
        const bool vertical = direction == 0;
        const auto line = [vertical](int i) { return vertical ? QRect(i, 0, 1, 168) : QRect(0, i, 224, 1); };
        const int length = vertical ? 224 : 168;
        for (const int t : { 5, 20, 49 }) {
            SCOPED_TRACE(t);
            for (const int i : { 0, length / 4, length / 2 - 1, length - 1 })
                EXPECT_TRUE(RegionIs(run.frames[t], line(i), At(plan, entries[i], t), 3, "shutter"));
        }
        // Early on the middle still shows the outgoing picture; the display frames the incoming one.
        EXPECT_TRUE(RegionIs(run.frames[5], QRect(100, 70, 24, 28), red, 2));
        EXPECT_TRUE(RegionIs(run.frames[50], QRect(0, 0, 224, 168), blue, 2));
    }
}

TEST_F(ShutterStep, AnotherDirectionKeepsTheOutgoingPicture)
{
    const StepRun run = RenderOneStep(Setup(3, 40));
    ASSERT_EQ(run.result, kRenderOk);
    for (const int t : { 0, 25, 49 })
        EXPECT_TRUE(RegionIs(run.frames[t], QRect(0, 0, 224, 168), red, 1));
    EXPECT_TRUE(RegionIs(run.frames[50], QRect(0, 0, 224, 168), blue, 2));
}
