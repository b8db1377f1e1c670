// Pictures far larger than the frame render whole and sharp (PNG and TIFF panoramas of tens and
// hundreds of megapixels, decoded reduced while their rows are read), and every picture that cannot
// be drawn is named once while its slide shows the background.
#include "BigPicture.h"
#include "render/Fitting.h"
#include "render/PictureDecoder.h"
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

#include <QFile>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

constexpr QSize kFrame(1280, 720);
constexpr ImageEffectKind kStill = ImageEffectKind::None;

bool Near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The pixels from `from` to `to` (a straight line) that are neither `a` nor `b`: how wide the
// edge between two flat areas is drawn.
int EdgeWidth(const QImage& image, QPoint from, QPoint to, QColor a, QColor b)
{
    int blurred = 0;
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 0; i <= steps; ++i) {
        const QColor pixel = image.pixelColor(from + (to - from) * i / steps);
        if (!Near(pixel, a, 24) && !Near(pixel, b, 24))
            ++blurred;
    }
    return blurred;
}

// The last frame of a one-picture encode run (the end of its fade-in: the picture at full strength).
QImage RenderAlone(const std::string& file, ImageEffectKind effect)
{
    std::vector<SourcePicture> pictures(1);
    pictures[0].file = file;
    pictures[0].effectId = ToInt(effect);
    SlideshowSource source(std::move(pictures), 0xFF000000);
    RenderContext context(RenderMode::Encode, kFrame.width(), kFrame.height(), source);
    QImage last;
    context.encode.encodeFrame = [&](const QImage& frame) {
        last = frame.copy();
        return 0;
    };
    EXPECT_EQ(RunRenderSteps(context, FrameRate(25), 1), kRenderOk);
    return last;
}

} // namespace

// Quarters: red, green / blue, white, a black line of a hundredth of the width down the left half.
TEST(LargePictures, PanoramasRenderWholeAndSharp)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        int width, height;
        bool tiff;
    } cases[] = {
        { "panorama-72mp.png", 18000, 4000, false },
        { "panorama-72mp.tif", 18000, 4000, true },
        { "huge-600mp.png", 30000, 20000, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.filePath(c.name).toStdString();
        const auto quarters = bigpicture::Quarters(c.width, c.height, c.width / 100);
        ASSERT_TRUE(c.tiff ? bigpicture::WriteTiff(file, c.width, c.height, quarters)
                           : bigpicture::WritePng(file, c.width, c.height, quarters));
        const QSize picture(c.width, c.height);
        ASSERT_EQ(ReadPictureSize(file), picture);

        const QImage frame = RenderAlone(file, kStill);
        ASSERT_EQ(frame.size(), kFrame);
        frame.save(dir.filePath(QString(c.name) + ".frame.png"));
        // The still kind shows the whole picture at its fitted size, centred.
        const QSize fitted = FitPicture(kStill, picture, kFrame);
        const QRect shown(
            QPoint((kFrame.width() - fitted.width()) / 2, (kFrame.height() - fitted.height()) / 2), fitted);
        const int w = shown.width(), h = shown.height();
        const auto at = [&](double x, double y) {
            return shown.topLeft() + QPoint(static_cast<int>(w * x), static_cast<int>(h * y));
        };
        const auto around = [&](double x, double y) { return QRect(at(x, y) - QPoint(3, 3), QSize(7, 7)); };
        EXPECT_TRUE(RegionIs(frame, around(0.40, 0.25), Qt::red, 8, c.name));
        EXPECT_TRUE(RegionIs(frame, around(0.75, 0.25), Qt::green, 8, c.name));
        EXPECT_TRUE(RegionIs(frame, around(0.40, 0.75), Qt::blue, 8, c.name));
        EXPECT_TRUE(RegionIs(frame, around(0.75, 0.75), Qt::white, 8, c.name));
        EXPECT_TRUE(RegionIs(frame, QRect(at(0.25, 0.25), QSize(1, h / 2)), Qt::black, 24, c.name));
        // Sharp: each edge between flat areas spans at most two pixels.
        EXPECT_LE(EdgeWidth(frame, at(0.40, 0.25), at(0.60, 0.25), Qt::red, Qt::green), 2);
        EXPECT_LE(EdgeWidth(frame, at(0.75, 0.30), at(0.75, 0.70), Qt::green, Qt::white), 2);
        EXPECT_LE(EdgeWidth(frame, at(0.15, 0.25), at(0.35, 0.25), Qt::red, Qt::black), 4); // two edges
        // Nothing drawn beside the picture.
        const QRect outside
            = shown.left() >= 2 ? QRect(0, 0, 2, kFrame.height()) : QRect(0, 0, kFrame.width(), 2);
        EXPECT_TRUE(RegionIs(frame, outside, Qt::black, 2, c.name));
    }
}

TEST(LargePictures, PicturesThatCannotBeDrawnAreNamedOnceAndShowTheBackground)
{
    QTemporaryDir dir;
    const std::string good = WriteFlatPicture(dir, "good", QColor(0, 180, 0), { 160, 120 });
    const std::string missing = dir.filePath("missing.png").toStdString();
    const std::string text = dir.filePath("text.png").toStdString();
    {
        QFile file(QString::fromStdString(text));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture");
    }
    const std::string files[] = { missing, good, text, good, missing };
    for (const bool decodeAhead : { false, true }) {
        SCOPED_TRACE(decodeAhead ? "decoding ahead" : "decoding in step");
        std::vector<SourcePicture> pictures;
        for (const std::string& file : files) {
            SourcePicture picture;
            picture.file = file;
            picture.displaySeconds = 1;
            pictures.push_back(std::move(picture));
        }
        SlideshowSource source(std::move(pictures), 0xFF000000);
        std::vector<std::pair<int, std::string>> named;
        source.SetNotDrawnHandler(
            [&](int index, const std::string& file) { named.emplace_back(index, file); });
        RenderContext context(RenderMode::Encode, 64, 48, source);
        context.decodeAhead.enabled = decodeAhead;
        std::vector<QImage> frames;
        context.encode.encodeFrame = [&](const QImage& frame) {
            frames.push_back(frame.copy());
            return 0;
        };
        ASSERT_EQ(RunRenderSteps(context, FrameRate(10), static_cast<int>(std::size(files))), kRenderOk);
        EXPECT_EQ(named,
            (std::vector<std::pair<int, std::string>> { { 0, missing }, { 2, text }, { 4, missing } }));
        // The fade-in of a missing first picture rises from white to the background; each step is 1 s.
        ASSERT_EQ(frames.size(), 10u * 5);
        EXPECT_TRUE(RegionIs(frames[9], QRect(0, 0, 64, 48), Qt::black, 2));
        EXPECT_TRUE(RegionIs(frames[19], QRect(8, 8, 48, 32), QColor(0, 180, 0), 4));
        EXPECT_TRUE(RegionIs(frames[29], QRect(0, 0, 64, 48), Qt::black, 2));
    }
}
