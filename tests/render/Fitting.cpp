// Fitting pictures into the frame: the letterbox and the fitted size per effect family.
#include "render/Fitting.h"

#include <gtest/gtest.h>

using namespace slidecaster;

// 4000 x 3000 into 720 x 480 is limited by the height (480 / 3000 = 0.16 against 720 / 4000 =
// 0.18), so the whole picture fits at 640 x 480.
TEST(Fitting, FittedSizePerEffectFamily)
{
    struct Case {
        ImageEffectKind kind;
        QSize picture, frame, fitted;
    };
    // Sizes truncate: 1000 x 1000 panned into a 576-high frame gives 576 x 1.05 = 604.8, expected
    // as 604, and the panorama's 224 / 3 = 74.67 high as 74.
    const Case cases[] = {
        { ImageEffectKind::PanLeftToRight, { 4000, 3000 }, { 720, 480 },
            { 670, 503 } }, // pans: 5 % larger in the limiting direction
        { ImageEffectKind::ZoomCenterIn, { 4000, 3000 }, { 720, 480 },
            { 640, 480 } }, // zoom in: whole picture
        { ImageEffectKind::ZoomCenterOut, { 4000, 3000 }, { 720, 480 }, { 800, 600 } }, // zoom out: 125 %
        { ImageEffectKind::None, { 4000, 3000 }, { 720, 480 }, { 640, 480 } },
        { ImageEffectKind::PanLeftToRight, { 400, 300 }, { 720, 480 }, { 400, 300 } }, // never enlarged
        { ImageEffectKind::ZoomCenterOut, { 400, 300 }, { 720, 480 }, { 500, 375 } },
        { ImageEffectKind::None, { 3000, 1000 }, { 224, 168 }, { 224, 74 } }, // panorama
        { ImageEffectKind::PanLeftToRight, { 1000, 1000 }, { 720, 576 }, { 604, 604 } },
        { ImageEffectKind::Random, { 4000, 3000 }, { 720, 480 }, { 0, 0 } }, // not fitted
        { ImageEffectKind::None, { 0, 0 }, { 720, 480 }, { 0, 0 } }, // undecodable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "kind " << ToInt(c.kind) << " picture " << c.picture.width() << "x" << c.picture.height());
        EXPECT_EQ(FitPicture(c.kind, c.picture, c.frame), c.fitted);
    }
}

TEST(Fitting, LetterboxKeepsTheWholePictureCentred)
{
    // Unlike FitPicture, the letterbox enlarges a small picture: 400 x 300 scales to 640 x 480,
    // centred with (720 - 640) / 2 = 40 on each side.
    EXPECT_EQ(LetterboxRect({ 400, 300 }, { 720, 480 }), QRectF(40, 0, 640, 480));
    // The letterbox stays fractional: the panorama is 224.0 / 3 high, not truncated.
    EXPECT_EQ(
        LetterboxRect({ 3000, 1000 }, { 224, 168 }), QRectF(0, (168 - 224.0f / 3) * 0.5f, 224, 224.0f / 3));
    EXPECT_TRUE(LetterboxRect({ 0, 0 }, { 720, 480 }).isEmpty());
}

// The bitmap covers the largest size drawn during the effect, capped by the photo's own size.
TEST(Fitting, BitmapSizeCoversTheLargestDrawnSizeWithinThePicture)
{
    EXPECT_EQ(FittedBitmapSize(ImageEffectKind::ZoomCenterIn, { 640, 480 }, { 4000, 3000 }),
        QSize(800, 600)); // zoom in reaches 125 %
    EXPECT_EQ(FittedBitmapSize(ImageEffectKind::ZoomCenterIn, { 640, 480 }, { 700, 525 }),
        QSize(700, 525)); // limited by the photo
    EXPECT_EQ(
        FittedBitmapSize(ImageEffectKind::ZoomCenterOut, { 800, 600 }, { 4000, 3000 }), QSize(800, 600));
    // The cap can fall below the fitted size: 500 x 375 drawn from a 400 x 300 photo.
    EXPECT_EQ(FittedBitmapSize(ImageEffectKind::ZoomCenterOut, { 500, 375 }, { 400, 300 }), QSize(400, 300));
    EXPECT_EQ(
        FittedBitmapSize(ImageEffectKind::PanLeftToRight, { 670, 503 }, { 4000, 3000 }), QSize(670, 503));
}
