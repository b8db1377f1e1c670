// Zoom: the rectangle and alpha frame by frame, and real frames from flat pictures.
#include "render/RenderHarness.h"
#include "render/transitions/ZoomGeometry.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

TEST(ZoomMotion, ZoomInAndOutRectanglesAndAlpha)
{
    const int w = 224;
    const int h = 168;
    const int n = 50;
    {
        ZoomMotion motion(w, h, n, ZoomDirection::ZoomIn);
        const ZoomFrame first = motion.Next();
        // Frame 0: slightly enlarged, at alpha 0.85.
        EXPECT_FLOAT_EQ(first.alpha, 0.85f);
        EXPECT_NEAR(first.rect.x(), -2.0 * w / n, 1e-4);
        EXPECT_NEAR(first.rect.y(), -2.0 * h / n, 1e-4);
        EXPECT_NEAR(first.rect.width(), w + 4.0 * w / n, 1e-4);
        EXPECT_NEAR(first.rect.height(), h + 4.0 * h / n, 1e-4);
        ZoomFrame frame = first;
        for (int t = 1; t < n; ++t) {
            frame = motion.Next();
            EXPECT_LE(frame.alpha, 0.85f);
            EXPECT_NEAR(frame.alpha, 0.85 * (1.0 - static_cast<double>(t) / n), 1e-5);
        }
        EXPECT_NEAR(frame.rect.x(), -2.0 * w, 1e-2);
        EXPECT_NEAR(frame.rect.width(), 5.0 * w, 1e-2);
        EXPECT_NEAR(frame.rect.height(), 5.0 * h, 1e-2);
    }
    {
        ZoomMotion motion(w, h, n, ZoomDirection::ZoomOut);
        ZoomFrame frame = motion.Next();
        EXPECT_FLOAT_EQ(frame.alpha, 0.0f);
        EXPECT_NEAR(frame.rect.x(), -2.0 * w + 2.0 * w / n, 1e-3);
        for (int t = 1; t < n; ++t)
            frame = motion.Next();
        EXPECT_NEAR(frame.alpha, 0.85 * (n - 1.0) / n, 1e-5);
        EXPECT_NEAR(frame.rect.x(), 0.0, 1e-2);
        EXPECT_NEAR(frame.rect.y(), 0.0, 1e-2);
        EXPECT_NEAR(frame.rect.width(), w, 1e-2);
        EXPECT_NEAR(frame.rect.height(), h, 1e-2);
    }
    EXPECT_EQ(ZoomDirectionFrom(5), ZoomDirection::ZoomOut);
    EXPECT_EQ(ZoomDirectionFrom(-3), ZoomDirection::ZoomIn);
}

namespace {

QColor Mix(QColor under, QColor over, double alpha)
{
    return QColor(static_cast<int>(under.red() * (1 - alpha) + over.red() * alpha + 0.5),
        static_cast<int>(under.green() * (1 - alpha) + over.green() * alpha + 0.5),
        static_cast<int>(under.blue() * (1 - alpha) + over.blue() * alpha + 0.5));
}

} // namespace

TEST(ZoomStep, FramesBlendAtTheirAlphaAndEndOpaque)
{
    QTemporaryDir dir;
    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 200);
    // A white border on picture A shows where its scaled copy lies.
    QImage bordered(224, 168, QImage::Format_RGB32);
    bordered.fill(Qt::white);
    for (int y = 8; y < 160; ++y)
        for (int x = 8; x < 216; ++x)
            bordered.setPixel(x, y, red.rgb());
    const QString from = dir.filePath("bordered.png");
    bordered.save(from);

    StepSetup setup;
    setup.from = from.toStdString();
    setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
    setup.kind = 17;
    setup.transitionSeconds = 2; // N = 50
    setup.displaySeconds = 1;
    const QRect middle(80, 60, 64, 48);

    setup.param = 0; // zoom in: picture A over B, growing and fading out
    StepRun run = RenderOneStep(setup);
    ASSERT_EQ(run.result, kRenderOk);
    ASSERT_EQ(run.frames.size(), 75u);
    EXPECT_TRUE(RegionIs(run.frames[0], middle, Mix(blue, red, 0.85), 3, "zoom-in-0"));
    // Frame 0 is enlarged by 4/50 about the centre: the 8-pixel border moves out by 8.96 pixels at
    // the sides (gone) and 6.72 at the top and bottom (two rows left).
    EXPECT_TRUE(RegionIs(run.frames[0], QRect(0, 3, 6, 6), Mix(blue, red, 0.85), 4, "zoom-in-0"));
    EXPECT_TRUE(RegionIs(run.frames[0], QRect(218, 159, 6, 6), Mix(blue, red, 0.85), 4, "zoom-in-0"));
    EXPECT_TRUE(RegionIs(run.frames[0], QRect(20, 0, 184, 1), Mix(blue, Qt::white, 0.85), 4, "zoom-in-0"));
    EXPECT_TRUE(RegionIs(run.frames[25], middle, Mix(blue, red, 0.85 * 0.5), 3, "zoom-in-25"));
    EXPECT_TRUE(RegionIs(run.frames[50], QRect(0, 0, 224, 168), blue, 2, "zoom-in-display"));

    setup.param = 1; // zoom out: picture B over A, shrinking into the frame and fading in
    run = RenderOneStep(setup);
    ASSERT_EQ(run.result, kRenderOk);
    EXPECT_TRUE(RegionIs(run.frames[0], middle, red, 2, "zoom-out-0"));
    EXPECT_TRUE(RegionIs(run.frames[40], middle, Mix(red, blue, 0.85 * 40 / 50), 3, "zoom-out-40"));
    EXPECT_TRUE(
        RegionIs(run.frames[49], QRect(0, 0, 8, 8), Mix(Qt::white, blue, 0.85 * 49 / 50), 4, "zoom-out-49"));
    EXPECT_TRUE(RegionIs(run.frames[50], QRect(0, 0, 224, 168), blue, 2, "zoom-out-display"));
}
