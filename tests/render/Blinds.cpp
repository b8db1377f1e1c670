// Blinds: strips narrow and widen one after another, in both directions.
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

class BlindsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    const QColor black { 0, 0, 0 };
    StepSetup Setup(int direction, int strips)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 2;
        setup.param = direction;
        setup.param2 = strips;
        return setup;
    }
};

} // namespace

TEST_F(BlindsTest, StripsTurnOneAfterAnotherInEitherDirection)
{
    // Four strips of 56 px, N = 50: 15 frames narrowing, 15 widening. Left to right strip j starts
    // at 5j, right to left at 5 (4 - j). Frame 25, left to right: strip 0 widening to 73 % (41 px
    // about x = 28), strip 3 narrowing to 27 % (15 px about x = 196). Right to left: strip 3
    // widening to 40 % (22 px about 196), strip 0 narrowing to 60 % (34 px about 28).
    struct Expected {
        QRect incoming, incomingGap, outgoing, outgoingGap;
    };
    const Expected expected[] = {
        { QRect(20, 40, 16, 80), QRect(0, 40, 6, 80), QRect(190, 40, 12, 80), QRect(168, 40, 18, 80) },
        { QRect(190, 40, 12, 80), QRect(168, 40, 14, 80), QRect(16, 40, 24, 80), QRect(0, 40, 9, 80) },
    };
    for (const int direction : { 0, 1 }) {
        SCOPED_TRACE(direction);
        const StepRun run = RenderOneStep(Setup(direction, 4));
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        const QImage& frame = run.frames[25];
        const Expected& e = expected[direction];
        EXPECT_TRUE(RegionIs(frame, e.incoming, blue, 2));
        EXPECT_TRUE(RegionIs(frame, e.incomingGap, black, 2));
        EXPECT_TRUE(RegionIs(frame, e.outgoing, red, 2));
        EXPECT_TRUE(RegionIs(frame, e.outgoingGap, black, 2));
        const int last = direction == 0 ? 3 : 0;
        // Before the last strip starts it shows the outgoing picture whole.
        EXPECT_TRUE(RegionIs(run.frames[4], QRect(last * 56, 0, 56, 168), red, 2));
        EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2));
    }
}

TEST_F(BlindsTest, StripsOpenCompletelyWhenThePhaseIsNotAWholeNumberOfFrames)
{
    // N = 58 (0.3 N = 17.4): the last transition frame shows the incoming picture edge to edge.
    StepSetup setup = Setup(1, 8);
    setup.fps = 29;
    const StepRun run = RenderOneStep(setup);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 87u);
    EXPECT_TRUE(RegionIs(run.frames[57], QRect(0, 0, 224, 168), blue, 1));
    for (int j = 0; j < 8; ++j)
        EXPECT_TRUE(RegionIs(run.frames[57], QRect(j * 28, 0, 1, 168), blue, 1)) << "strip " << j;
}
