// Wipe: positions of both pictures in four directions with and without push, and real frames.
#include "render/RenderHarness.h"
#include "render/transitions/WipeGeometry.h"
#include "support/PixelCheck.h"

#include <QPainter>

using namespace slidecaster;
using namespace slidecaster::testing;

TEST(WipeMotion, IncomingArrivesAndOutgoingMovesOnlyWithPush)
{
    struct Case {
        WipeDirection direction;
        QPointF incomingStart;
    };
    const int w = 224;
    const int h = 168;
    const int n = 50;
    for (const Case& c :
        { Case { WipeDirection::LeftToRight, { -w, 0 } }, Case { WipeDirection::RightToLeft, { w, 0 } },
            Case { WipeDirection::BottomToUp, { 0, h } }, Case { WipeDirection::UpToBottom, { 0, -h } } }) {
        for (const bool push : { false, true }) {
            SCOPED_TRACE(
                ::testing::Message() << "direction " << static_cast<int>(c.direction) << ", push " << push);
            WipeMotion motion(w, h, n, c.direction, push);
            for (int t = 0; t < n; ++t) {
                const WipeFrame frame = motion.Next();
                const double done = (t + 1.0) / n;
                EXPECT_NEAR(frame.incoming.x(), c.incomingStart.x() * (1.0 - done), 1e-3);
                EXPECT_NEAR(frame.incoming.y(), c.incomingStart.y() * (1.0 - done), 1e-3);
                if (push) // the outgoing picture keeps its distance of one frame to the incoming one
                    EXPECT_NEAR((frame.outgoing - frame.incoming).manhattanLength(),
                        c.incomingStart.manhattanLength(), 1e-3);
                else
                    EXPECT_EQ(frame.outgoing, QPointF(0, 0));
            }
        }
    }
    EXPECT_EQ(WipeDirectionFrom(9), WipeDirection::UpToBottom);
    EXPECT_EQ(WipeDirectionFrom(-1), WipeDirection::LeftToRight);
}

namespace {

const QRect kMarker(0, 0, 40, 30);

class WipeStep : public ::testing::Test {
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
    StepSetup Setup(int direction, int push)
    {
        StepSetup setup;
        setup.from = Marked("red", red, Qt::white);
        setup.to = Marked("blue", blue, Qt::yellow);
        setup.kind = 16;
        setup.param = direction;
        setup.param2 = push;
        setup.transitionSeconds = 2; // N = 50
        setup.displaySeconds = 1;
        return setup;
    }
};

} // namespace

TEST_F(WipeStep, HalfwayFramesInFourDirectionsWithAndWithoutPush)
{
    // Frame 24: the incoming picture has come half way (112 or 84 pixels).
    struct Case {
        int direction;
        QRect incomingPart; // covered by the incoming picture
        QRect outgoingPart; // still the outgoing picture
        QPoint incomingMarker; // where the incoming picture's corner stands
        QPoint pushedMarker; // where the outgoing picture's corner stands with push
    };
    for (const Case& c : { Case { 0, { 0, 40, 100, 128 }, { 124, 40, 100, 128 }, { -112, 0 }, { 112, 0 } },
             Case { 1, { 124, 40, 100, 128 }, { 50, 40, 50, 128 }, { 112, 0 }, { -112, 0 } },
             Case { 2, { 50, 94, 174, 74 }, { 50, 32, 174, 40 }, { 0, 84 }, { 0, -84 } },
             Case { 3, { 50, 0, 174, 74 }, { 50, 94, 174, 74 }, { 0, -84 }, { 0, 84 } } }) {
        for (const int push : { 0, 1 }) {
            SCOPED_TRACE(::testing::Message() << "direction " << c.direction << ", push " << push);
            const StepRun run = RenderOneStep(Setup(c.direction, push));
            ASSERT_EQ(run.result, kRenderOk);
            ASSERT_EQ(run.frames.size(), 75u);
            const QImage& frame = run.frames[24];
            EXPECT_TRUE(RegionIs(frame, c.incomingPart, blue, 3, "wipe-in"));
            EXPECT_TRUE(RegionIs(frame, c.outgoingPart, red, 3, "wipe-out"));
            const QRect incomingMarker = kMarker.translated(c.incomingMarker) & frame.rect();
            if (!incomingMarker.isEmpty())
                EXPECT_TRUE(
                    RegionIs(frame, incomingMarker.adjusted(1, 1, -1, -1), Qt::yellow, 3, "wipe-marker"));
            // Without push the outgoing picture never moves: its marker stays where it was, unless
            // the incoming picture covers it already.
            const QRect outgoingMarker = kMarker.translated(push ? c.pushedMarker : QPoint(0, 0));
            const QRect incomingPicture(c.incomingMarker, frame.size());
            if ((outgoingMarker & frame.rect()) == outgoingMarker
                && !outgoingMarker.intersects(incomingPicture))
                EXPECT_TRUE(
                    RegionIs(frame, outgoingMarker.adjusted(1, 1, -1, -1), Qt::white, 3, "wipe-out-marker"));
            EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 40, 224, 128), blue, 2, "wipe-last"));
            EXPECT_TRUE(RegionIs(run.frames[49], kMarker.adjusted(1, 1, -1, -1), Qt::yellow, 2, "wipe-last"));
        }
    }
}

TEST_F(WipeStep, WithoutPushTheOutgoingPictureNeverMoves)
{
    // Left to right without push: the uncovered part always shows the outgoing picture in place,
    // its marker included until the incoming edge passes it.
    const StepRun run = RenderOneStep(Setup(0, 0));
    ASSERT_EQ(run.result, kRenderOk);
    for (int t = 0; t < 50; ++t) {
        SCOPED_TRACE(t);
        const int edge = static_cast<int>(224.0 * (t + 1) / 50 + 0.5);
        if (edge + 4 < 38)
            EXPECT_TRUE(
                RegionIs(run.frames[t], QRect(edge + 2, 2, 38 - (edge + 2), 26), Qt::white, 3, "wipe-still"));
        if (edge + 2 < 224)
            EXPECT_TRUE(RegionIs(run.frames[t],
                QRect(std::max(edge + 2, 42), 40, 224 - std::max(edge + 2, 42), 128), red, 3, "wipe-still"));
    }
}
