// Spin: the angle and rectangle frame by frame, the N = 1 case, and real frames from flat pictures.
#include "render/RenderHarness.h"
#include "render/transitions/SpinGeometry.h"
#include "support/PixelCheck.h"

#include <QPainter>
#include <cmath>
#include <tuple>
#include <vector>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

std::vector<SpinFrame> SpinFrames(int w, int h, int n, int param)
{
    SpinMotion motion(w, h, n, param);
    std::vector<SpinFrame> frames;
    for (int t = 0; t < n; ++t)
        frames.push_back(motion.Next());
    return frames;
}

} // namespace

TEST(SpinMotion, AnglesOfBothDirectionsOverFiftyFrames)
{
    struct Case {
        int param;
        float lastOfFirstHalf; // frame 24
        float firstOfSecondHalf; // frame 25
        float last; // frame 49
    };
    for (const Case& c : { Case { 0, 750.0f, 360.0f, 1080.0f }, Case { 1, -750.0f, 360.0f, -360.0f },
             Case { 7, 0.0f, 360.0f, 360.0f } }) {
        SCOPED_TRACE(c.param);
        const auto frames = SpinFrames(224, 168, 50, c.param);
        EXPECT_FLOAT_EQ(frames[0].angle, SpinAngleStep(c.param));
        EXPECT_FLOAT_EQ(frames[24].angle, c.lastOfFirstHalf);
        EXPECT_FLOAT_EQ(frames[25].angle, c.firstOfSecondHalf);
        EXPECT_FLOAT_EQ(frames[49].angle, c.last);
        EXPECT_FALSE(frames[24].incoming);
        EXPECT_TRUE(frames[25].incoming);
        // The last frame of each half: shrunk to the centre, then grown back to the frame.
        EXPECT_NEAR(frames[24].rect.width(), 0.0, 1e-3);
        EXPECT_NEAR(frames[24].rect.center().x(), 112.0, 1e-3);
        EXPECT_NEAR(frames[24].rect.center().y(), 84.0, 1e-3);
        EXPECT_NEAR(frames[49].rect.x(), 0.0, 1e-3);
        EXPECT_NEAR(frames[49].rect.y(), 0.0, 1e-3);
        EXPECT_NEAR(frames[49].rect.width(), 224.0, 1e-3);
        EXPECT_NEAR(frames[49].rect.height(), 168.0, 1e-3);
    }
    // Anticlockwise: the second half starts above 360 (390 before the frame's own step).
    EXPECT_FLOAT_EQ(SpinAngleStep(1), -30.0f);
    EXPECT_FLOAT_EQ(SpinAngleStep(-1), 0.0f);
}

TEST(SpinMotion, OddAndTinyFrameCountsEndUprightAtFullSize)
{
    for (const int n : { 1, 2, 3, 7 }) {
        for (const int param : { 0, 1 }) {
            SCOPED_TRACE(::testing::Message() << "N = " << n << ", param " << param);
            const auto frames = SpinFrames(101, 77, n, param);
            const SpinFrame& last = frames.back();
            EXPECT_TRUE(last.incoming);
            EXPECT_NEAR(std::fmod(last.angle, 360.0f), 0.0f, 1e-3);
            EXPECT_NEAR(last.rect.x(), 0.0, 1e-3);
            EXPECT_NEAR(last.rect.y(), 0.0, 1e-3);
            EXPECT_NEAR(last.rect.width(), 101.0, 1e-3);
            EXPECT_NEAR(last.rect.height(), 77.0, 1e-3);
        }
    }
}

const QRect kMarker(0, 0, 40, 30);
const QRect kBelowMarker(0, 40, 224, 128);

class SpinStep : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    std::string Marked(const QString& name, QColor colour, QColor marker)
    {
        QImage image(224, 168, QImage::Format_RGB32);
        image.fill(colour);
        QPainter(&image).fillRect(kMarker, marker);
        const QString path = dir.filePath(name + ".png");
        image.save(path);
        return path.toStdString();
    }
    StepSetup Setup(int param)
    {
        // Both pictures carry a marker in their upper-left corner to show which way they turn.
        StepSetup setup;
        setup.from = Marked("red", red, Qt::white);
        setup.to = Marked("blue", blue, Qt::yellow);
        setup.kind = 13;
        setup.param = param;
        setup.transitionSeconds = 2; // N = 50
        setup.displaySeconds = 1;
        return setup;
    }
};

TEST_F(SpinStep, TurnsEachWayShrinksAndEndsUpright)
{
    // Frame 2 is turned by 90 degrees: the marker of the upper-left corner lands at the upper right
    // (clockwise) or the lower left (anticlockwise).
    const QRect upperRight(165, 2, 15, 14);
    const QRect lowerLeft(44, 152, 15, 14);
    for (const auto& [param, marker, other] :
        { std::tuple { 0, upperRight, lowerLeft }, std::tuple { 1, lowerLeft, upperRight } }) {
        SCOPED_TRACE(param);
        const StepRun run = RenderOneStep(Setup(param));
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        EXPECT_TRUE(RegionIs(run.frames[2], marker, Qt::white, 4, "spin-marker"));
        EXPECT_TRUE(RegionIs(run.frames[2], other, red, 4, "spin-other"));
        // Mid first half: the outgoing picture in the centre, background in the corners.
        EXPECT_TRUE(RegionIs(run.frames[12], QRect(104, 78, 16, 12), red, 4));
        EXPECT_TRUE(RegionIs(run.frames[12], QRect(0, 0, 8, 8), Qt::black, 2));
        EXPECT_TRUE(RegionIs(run.frames[37], QRect(104, 78, 16, 12), blue, 4));
        EXPECT_TRUE(RegionIs(run.frames[37], QRect(216, 160, 8, 8), Qt::black, 2));
        // The last transition frame is upright and whole.
        EXPECT_TRUE(RegionIs(run.frames[49], kMarker.adjusted(2, 2, -2, -2), Qt::yellow, 3, "spin-last"));
        EXPECT_TRUE(RegionIs(run.frames[49], kBelowMarker, blue, 3, "spin-last"));
        EXPECT_TRUE(RegionIs(run.frames[74], kBelowMarker, blue, 2));
    }
}

TEST_F(SpinStep, OneTransitionFrameShowsTheIncomingPictureWhole)
{
    StepSetup setup = Setup(0);
    setup.transitionSeconds = 1;
    setup.fps = 1;
    const StepRun run = RenderOneStep(setup);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_TRUE(RegionIs(run.frames[0], kMarker.adjusted(2, 2, -2, -2), Qt::yellow, 3, "spin-one"));
    EXPECT_TRUE(RegionIs(run.frames[0], kBelowMarker, blue, 3, "spin-one"));
}
