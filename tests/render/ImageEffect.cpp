// Image effect geometry: start rectangles, per-frame steps, and advancing many frames at once.
#include "render/ImageEffect.h"

#include <QRgb>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace slidecaster;

namespace {

PictureState StateFor(ImageEffectKind kind, QSize frame, QSize picture, int frames)
{
    PictureState state;
    state.frameWidth = frame.width();
    state.frameHeight = frame.height();
    SetUpImageEffect(kind, state, frames, picture);
    return state;
}

QRectF Rect(const PictureState& s)
{
    return { s.effectX, s.effectY, s.effectWidth, s.effectHeight };
}

} // namespace

TEST(ImageEffect, PanStartsAndEnds)
{
    // A picture fitted to 755 x 566 in 720 x 540: the picture of 1000 x 750 gives exactly that fit.
    PictureState s = StateFor(ImageEffectKind::PanLeftToRight, { 720, 540 }, { 1000, 750 }, 125);
    EXPECT_EQ(s.fittedWidth, 755);
    EXPECT_EQ(s.fittedHeight, 566);
    EXPECT_FLOAT_EQ(s.effectX, 0.0f);
    EXPECT_FLOAT_EQ(s.effectY, -13.0f);
    EXPECT_FLOAT_EQ(s.stepX, -0.28f);
    for (int i = 0; i < 125; ++i)
        MoveImageEffect(s, ImageEffectKind::PanLeftToRight, 1);
    EXPECT_NEAR(s.effectX, -35.0f, 1e-3);

    // Narrower than the frame (400 x 502, not enlarged, in 720 x 480): starts centred, moves left by 320.
    PictureState narrow = StateFor(ImageEffectKind::PanLeftToRight, { 720, 480 }, { 400, 502 }, 100);
    EXPECT_FLOAT_EQ(narrow.effectX, 160.0f);
    MoveImageEffect(narrow, ImageEffectKind::PanLeftToRight, 100);
    EXPECT_NEAR(narrow.effectX, -160.0f, 1e-3);
}

TEST(ImageEffect, ZoomGeometry)
{
    PictureState out = StateFor(ImageEffectKind::ZoomCenterOut, { 720, 480 }, { 4000, 3000 }, 100);
    EXPECT_EQ(Rect(out), QRectF(-40, -60, 800, 600));
    EXPECT_FLOAT_EQ(out.stepX, -1.6f);
    for (int i = 0; i < 100; ++i)
        MoveImageEffect(out, ImageEffectKind::ZoomCenterOut, 1);
    EXPECT_NEAR(out.effectX, 40.0f, 1e-3);
    EXPECT_NEAR(out.effectY, 0.0f, 1e-3);
    EXPECT_NEAR(out.effectWidth, 640.0f, 1e-2);

    // Zoom right-up in keeps its right edge on the frame's right edge while it grows.
    PictureState rightUp = StateFor(ImageEffectKind::ZoomRightUpIn, { 720, 480 }, { 4000, 3000 }, 50);
    for (int i = 0; i < 50; ++i) {
        MoveImageEffect(rightUp, ImageEffectKind::ZoomRightUpIn, 1);
        EXPECT_NEAR(rightUp.effectX + rightUp.effectWidth, 720.0f, 1e-3);
        EXPECT_FLOAT_EQ(rightUp.effectY, 0.0f);
    }
    EXPECT_NEAR(rightUp.effectWidth, 800.0f, 1e-2);

    PictureState rotate = StateFor(ImageEffectKind::ZoomInAndRotate, { 720, 480 }, { 4000, 3000 }, 50);
    EXPECT_FLOAT_EQ(rotate.stepAngle, 0.6f);
    EXPECT_NEAR(49 * rotate.stepAngle, 29.4f, 1e-4); // the last frame's angle
}

TEST(ImageEffect, AdvanceEqualsRepeatedSteps)
{
    for (int id = 0; id <= ToInt(ImageEffectKind::None); ++id) {
        const auto kind = static_cast<ImageEffectKind>(id);
        SCOPED_TRACE(std::string(ImageEffectName(id)));
        PictureState stepped = StateFor(kind, { 720, 480 }, { 1600, 1200 }, 75);
        PictureState advanced = StateFor(kind, { 720, 480 }, { 1600, 1200 }, 75);
        for (int i = 0; i < 30; ++i)
            MoveImageEffect(stepped, kind, 1);
        MoveImageEffect(advanced, kind, 30);
        EXPECT_NEAR(stepped.effectX, advanced.effectX, 1e-2);
        EXPECT_NEAR(stepped.effectY, advanced.effectY, 1e-2);
        EXPECT_NEAR(stepped.effectWidth, advanced.effectWidth, 1e-2);
        EXPECT_NEAR(stepped.effectHeight, advanced.effectHeight, 1e-2);
    }
}

TEST(ImageEffect, StillKindsAndEmptyStepsNeverMove)
{
    PictureState still = StateFor(ImageEffectKind::None, { 720, 480 }, { 400, 300 }, 50);
    EXPECT_EQ(Rect(still), QRectF(160, 90, 400, 300));
    MoveImageEffect(still, ImageEffectKind::None, 50);
    EXPECT_EQ(Rect(still), QRectF(160, 90, 400, 300));

    // A step of 0 frames sets no movement: no division by zero, no NaN rectangle.
    for (const ImageEffectKind kind :
        { ImageEffectKind::PanLeftToRight, ImageEffectKind::PanRightDownToLeftUp,
            ImageEffectKind::ZoomCenterIn, ImageEffectKind::ZoomCenterOut, ImageEffectKind::ZoomInAndRotate,
            ImageEffectKind::ZoomOutAndRotate }) {
        SCOPED_TRACE(std::string(ImageEffectName(ToInt(kind))));
        PictureState empty = StateFor(kind, { 720, 480 }, { 1600, 1200 }, 0);
        EXPECT_EQ(empty.stepX, 0.0f);
        EXPECT_EQ(empty.stepY, 0.0f);
        EXPECT_EQ(empty.stepAngle, 0.0f);
        EXPECT_FALSE(std::isnan(empty.effectX));
    }

    // Random (never resolved here) and values outside the table keep what the state had.
    for (const ImageEffectKind other : { ImageEffectKind::Random, static_cast<ImageEffectKind>(25) }) {
        PictureState kept = StateFor(ImageEffectKind::None, { 720, 480 }, { 400, 300 }, 50);
        SetUpImageEffect(other, kept, 50, { 1600, 1200 });
        EXPECT_EQ(Rect(kept), QRectF(160, 90, 400, 300));
    }
}
