// HEIF/HEIC phone photos: made here with libheif's encoder, read back upright, and refused when damaged
// or too large.
#include "codec/DecodeLimits.h"
#include "codec/QuickRead.h"
#include "codec/RasterImage.h"
#include "support/HeifWriter.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QTransform>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using namespace slidecaster;

namespace {

// Four flat quadrants, wider than tall, so every turn and mirror shows.
QImage Quadrants()
{
    // Splits at x = 48 and y = 32 give a 96 x 64 picture whose top-left is red, top-right green,
    // bottom-left blue and bottom-right near white, so each quadrant's colour reveals where it
    // moved.
    QImage image(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool right = x >= 48, bottom = y >= 32;
            image.setPixel(x, y,
                bottom ? (right ? qRgb(240, 240, 240) : qRgb(20, 40, 220))
                       : (right ? qRgb(30, 200, 40) : qRgb(220, 30, 30)));
        }
    }
    return image;
}

// The stored picture as a viewer shows it for an EXIF-numbered orientation.
QImage Oriented(const QImage& stored, int orientation)
{
    // Cases 5 to 8 swap width and height, so the 96 x 64 stored picture comes back 64 x 96; any
    // number outside 2 to 8 returns the picture unchanged.
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.transformed(QTransform().rotate(180));
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return stored.transformed(QTransform().rotate(90));
    case 7:
        return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}

std::vector<uint8_t> Bytes(const std::string& path)
{
    const std::string text = slidecaster::testing::ReadAll(path);
    return { text.begin(), text.end() };
}

class HeifTest : public ::testing::Test {
protected:
    // The name carries the orientation and thumbnail size, so different settings never share a
    // file, while repeating the same settings overwrites the earlier file in this fixture's
    // folder.
    std::string Write(const QImage& image, int orientation = 1, int thumbnail = 0)
    {
        const std::string path = folder_.path().string() + "/photo" + std::to_string(orientation) + "-"
            + std::to_string(thumbnail) + ".heic";
        // EXPECT rather than ASSERT lets the caller go on, so an encoder failure shows here and
        // again as a failed load of the returned path.
        EXPECT_TRUE(slidecaster::testing::WriteHeic(image, path, orientation, thumbnail))
            << "libheif could not encode " << path;
        return path;
    }
    slidecaster::testing::TempFolder folder_;
};

} // namespace

TEST_F(HeifTest, DecodesUprightForEveryOrientation)
{
    const QImage stored = Quadrants();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string path = Write(stored, orientation);
        const QImage expected = Oriented(stored, orientation);

        RasterImage image;
        ASSERT_TRUE(image.Load(path, ImageType::Heif));
        EXPECT_EQ(image.Type(), ImageType::Heif);
        // These size checks are ASSERTs so the pixel sampling below never reads outside the
        // decoded image.
        ASSERT_EQ(image.Width(), expected.width());
        ASSERT_EQ(image.Height(), expected.height());
        HeaderSize header;
        // The header-only reader must report the same turned size as a full decode, not the stored
        // 96 x 64.
        ASSERT_TRUE(ReadHeaderSize(path, ImageType::Heif, header));
        EXPECT_EQ(header.width, expected.width());
        EXPECT_EQ(header.height, expected.height());

        // The centre of each quadrant, away from the codec's softened edges.
        for (const auto& [fx, fy] :
            { std::pair { 0.25, 0.25 }, { 0.75, 0.25 }, { 0.25, 0.75 }, { 0.75, 0.75 } }) {
            // For orientation 6 the expected image is 64 x 96, so the fraction 0.25 gives x = 16
            // and y = 24.
            const int x = static_cast<int>(fx * expected.width()),
                      y = static_cast<int>(fy * expected.height());
            const QRgb want = expected.pixel(x, y);
            // Qt rows run top-down, so a top-down row y maps to row Height() - 1 - y; in a 96-row
            // image y = 24 becomes row 71.
            const PixelColor got = image.GetPixelColor(x, image.Height() - 1 - y); // rows are bottom-up
            // A tolerance of 12 per channel absorbs the lossy coding of flat colours.
            EXPECT_NEAR(got.red, qRed(want), 12) << x << "," << y;
            EXPECT_NEAR(got.green, qGreen(want), 12) << x << "," << y;
            EXPECT_NEAR(got.blue, qBlue(want), 12) << x << "," << y;
        }
    }
}

TEST_F(HeifTest, DamagedFilesAreRefused)
{
    const std::vector<uint8_t> whole = Bytes(Write(Quadrants()));
    ASSERT_GT(whole.size(), 200u);
    // Cut in the header boxes, in the middle of the coded picture, and just before its end.
    for (const size_t length : { size_t(0), size_t(12), size_t(40), whole.size() / 2, whole.size() - 4 }) {
        SCOPED_TRACE(length);
        RasterImage image;
        EXPECT_FALSE(image.Decode({ whole.data(), length }, ImageType::Heif));
        EXPECT_FALSE(image.IsValid());
    }
    // The container intact, the coded picture overwritten.
    std::vector<uint8_t> scrambled = whole;
    // Each byte of the second half takes the low byte of i * 131, a varying pattern rather than a
    // constant fill.
    for (size_t i = scrambled.size() / 2; i < scrambled.size(); ++i)
        scrambled[i] = static_cast<uint8_t>(i * 131);
    RasterImage image;
    // Only success is checked, and only for its width; a failed decode is equally acceptable here.
    if (image.Decode(scrambled, ImageType::Heif)) // a decoder may conceal the damage; then sizes hold
        EXPECT_EQ(image.Width(), 96);

    HeaderSize header;
    const std::string notHeif = folder_.path().string() + "/text.heic";
    // A text file with a .heic name checks that the extension alone is not trusted by the header
    // reader.
    std::ofstream(notHeif) << "not a picture at all";
    EXPECT_FALSE(ReadHeaderSize(notHeif, ImageType::Heif, header));
    EXPECT_FALSE(ReadHeaderSize(folder_.path().string() + "/missing.heic", ImageType::Heif, header));
}

TEST_F(HeifTest, SizeLimitAppliesBeforeDecodingAndNothingIsWritten)
{
    const std::string path = Write(Quadrants());
    const uint64_t saved = DecodePixelLimit();
    // One below 96 * 64 = 6144 makes this picture exceed the limit by a single pixel.
    SetDecodePixelLimit(96 * 64 - 1);
    RasterImage image;
    EXPECT_FALSE(image.Load(path, ImageType::Heif));
    // The limit is restored before any ASSERT can end the test early, so the lowered value never
    // carries over.
    SetDecodePixelLimit(saved);
    // Success at the normal limit shows the earlier refusal came from the pixel count, and leaves
    // a valid image to try saving.
    ASSERT_TRUE(image.Load(path, ImageType::Heif));

    // Phone photos are read only: saving one as HEIF is refused and leaves no file.
    const std::string copy = folder_.path().string() + "/copy.heic";
    EXPECT_FALSE(image.Save(copy, ImageType::Heif));
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(HeifTest, EmbeddedThumbnailServesSmallRequestsUpright)
{
    // 96 x 64 stored, shown turned a quarter clockwise; the thumbnail is 48 x 32 stored.
    const std::string path = Write(Quadrants(), 6, 48);
    // Orientation 6 turns the picture to 64 x 96; halving gives the 32 x 48 upright thumbnail the
    // decoder should return.
    const QImage expected = Oriented(Quadrants(), 6).scaled(32, 48);
    const struct {
        int minWidth, minHeight;
        bool served;
    } cases[] = { { 1, 1, true }, { 32, 48, true }, { 33, 48, false }, { 64, 96, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minWidth) + "x" + std::to_string(c.minHeight));
        RasterImage image;
        ASSERT_EQ(DecodeEmbeddedThumbnail(path, ImageType::Heif, c.minWidth, c.minHeight, image), c.served);
        if (!c.served) {
            EXPECT_FALSE(image.IsValid());
            continue;
        }
        // The served size is upright, 32 x 48, not the stored 48 x 32.
        ASSERT_EQ(image.Width(), 32);
        ASSERT_EQ(image.Height(), 48);
        // These are the quadrant centres of a 32 x 48 image: a quarter and three quarters of each
        // side.
        for (const auto& [x, y] : { std::pair { 8, 12 }, { 24, 12 }, { 8, 36 }, { 24, 36 } }) {
            const QRgb want = expected.pixel(x, y);
            const PixelColor got = image.GetPixelColor(x, image.Height() - 1 - y);
            EXPECT_NEAR(got.red, qRed(want), 16) << x << "," << y;
            EXPECT_NEAR(got.blue, qBlue(want), 16) << x << "," << y;
        }
    }
    RasterImage image;
    // A file written with thumbnail size 0 holds no thumbnail, so even a 1 x 1 request is refused.
    EXPECT_FALSE(DecodeEmbeddedThumbnail(Write(Quadrants()), ImageType::Heif, 1, 1, image)); // none stored
}
