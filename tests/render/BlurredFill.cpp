// The blurred fill: bars beside a portrait show the picture blurred and darkened, the picture itself is
// drawn as with the colour, transitions carry the fill with their picture, and the colour stays as it was.
#include "render/BlurredCover.h"
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kRate = 10;

// A portrait, left half `left` and right half `right`, with a white band across its middle.
std::string WritePortrait(const QTemporaryDir& dir, const QString& name, QColor left, QColor right)
{
    QImage image(180, 360, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            image.setPixel(x, y, left.rgb());
    for (int y = 170; y < 190; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    const QString path = dir.filePath(name + ".png");
    image.save(path);
    return path.toStdString();
}

SourcePicture Still(const std::string& file)
{
    SourcePicture picture;
    picture.file = file;
    picture.effectId = ToInt(ImageEffectKind::None);
    picture.transition = NewTransition(TransitionKind::Alpha);
    picture.transitionSeconds = 1;
    picture.displaySeconds = 1;
    return picture;
}

// Every frame of an encode run at 160 x 90, 10 frames a second.
std::vector<QImage> Frames(const std::vector<std::string>& files, std::optional<BackgroundFill> fill)
{
    std::vector<SourcePicture> pictures;
    for (const std::string& file : files)
        pictures.push_back(Still(file));
    SlideshowSource source(std::move(pictures), 0xFF000000);
    if (fill)
        source.SetFill(*fill);
    RenderContext context(RenderMode::Encode, kWidth, kHeight, source);
    std::vector<QImage> frames;
    context.encode.encodeFrame = [&](const QImage& frame) {
        frames.push_back(frame.copy());
        return 0;
    };
    EXPECT_EQ(RunRenderSteps(context, kRate, static_cast<int>(files.size())), kRenderOk);
    return frames;
}

// The portrait fills 45 of the 160 columns, centred: bars from 0 to 57 and from 103 on.
const QRect kLeftBar(0, 0, 50, kHeight);
const QRect kRightBar(110, 0, 50, kHeight);
const QRect kPicture(60, 0, 40, kHeight);

} // namespace

TEST(BlurredFill, BarsShowThePictureBlurredAndDarkAndThePictureIsUnchanged)
{
    QTemporaryDir dir;
    const std::string portrait = WritePortrait(dir, "portrait", QColor(220, 20, 20), QColor(20, 20, 220));
    const std::vector<QImage> colour = Frames({ portrait }, BackgroundFill::Colour);
    const std::vector<QImage> blur = Frames({ portrait }, BackgroundFill::Blur);
    ASSERT_EQ(colour.size(), static_cast<std::size_t>(kRate));
    ASSERT_EQ(blur.size(), colour.size());
    const QImage& shown = blur.back(); // the end of the fade-in: the picture at full strength

    // Left of the picture its red half, right its blue half, both darkened; never the flat black.
    const QColor left = MeanColour(shown, kLeftBar);
    const QColor right = MeanColour(shown, kRightBar);
    EXPECT_GT(left.red(), 60);
    EXPECT_LT(left.red(), 180);
    EXPECT_GT(left.red(), left.blue() + 40);
    EXPECT_GT(right.blue(), 60);
    EXPECT_LT(right.blue(), 180);
    EXPECT_GT(right.blue(), right.red() + 40);
    // The white band shows through blurred: the bar's middle is lighter than its top.
    EXPECT_GT(
        MeanColour(shown, QRect(0, 40, 50, 10)).green(), MeanColour(shown, QRect(0, 0, 50, 10)).green() + 20);

    // The picture itself is drawn exactly as with the colour.
    EXPECT_EQ(Compare(shown.copy(kPicture), colour.back().copy(kPicture), 0).pixelsOver, 0);
    EXPECT_TRUE(RegionIs(colour.back(), kLeftBar, Qt::black, 0, "colour-fill"));
}

TEST(BlurredFill, TransitionsCarryTheFillWithTheirPicture)
{
    QTemporaryDir dir;
    const std::string first = WritePortrait(dir, "first", QColor(220, 20, 20), QColor(220, 20, 20));
    const std::string second = WritePortrait(dir, "second", QColor(20, 200, 20), QColor(20, 200, 20));
    const std::vector<QImage> frames = Frames({ first, second }, BackgroundFill::Blur);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kRate + 2 * kRate));
    // Halfway through the cross-fade the bars mix both fills; after it they are the second picture's.
    const QColor halfway = MeanColour(frames[kRate + kRate / 2], kLeftBar);
    EXPECT_GT(halfway.red(), 30);
    EXPECT_GT(halfway.green(), 30);
    const QColor after = MeanColour(frames.back(), kLeftBar);
    EXPECT_GT(after.green(), 60);
    EXPECT_GT(after.green(), after.red() + 40); // the first picture's red is gone
}

TEST(BlurredFill, TheColourIsTheDefaultAndDrawsAsBefore)
{
    QTemporaryDir dir;
    const std::string first = WritePortrait(dir, "first", QColor(220, 20, 20), QColor(20, 20, 220));
    const std::string second = WritePortrait(dir, "second", QColor(20, 200, 20), QColor(200, 200, 20));
    const std::vector<QImage> unset = Frames({ first, second }, std::nullopt);
    const std::vector<QImage> colour = Frames({ first, second }, BackgroundFill::Colour);
    ASSERT_EQ(unset.size(), colour.size());
    for (std::size_t i = 0; i < unset.size(); ++i)
        EXPECT_EQ(unset[i], colour[i]) << "frame " << i;
    EXPECT_TRUE(RegionIs(unset.back(), kRightBar, Qt::black, 0, "default-fill"));
}

TEST(BlurredFill, CoverIsFrameSizedAndEmptyInputsGiveNone)
{
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(QColor(100, 200, 50));
    const QImage cover = MakeBlurredCover(wide, QSize(64, 48));
    ASSERT_EQ(cover.size(), QSize(64, 48));
    EXPECT_EQ(cover.format(), QImage::Format_RGB32);
    // A flat picture stays flat, darkened by the same factor everywhere.
    const QColor corner = cover.pixelColor(0, 0);
    EXPECT_EQ(corner, cover.pixelColor(63, 47));
    EXPECT_LT(corner.green(), 200);
    EXPECT_GT(corner.green(), 80);
    EXPECT_TRUE(MakeBlurredCover(QImage(), QSize(64, 48)).isNull());
    EXPECT_TRUE(MakeBlurredCover(wide, QSize()).isNull());
    EXPECT_EQ(MakeBlurredCover(wide, QSize(3, 1)).size(), QSize(3, 1));
}
