// Reduced decoding of PNG and TIFF: block averages against a plain reference, every PNG and TIFF
// layout the readers stream (interlaced, strips, one strip, tiles, alpha), and damaged files.
#include "codec/ReducedDecoding.h"

#include "BigPicture.h"
#include "codec/BlockAverager.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using namespace slidecaster;
using slidecaster::testing::TempFolder;

namespace {

// A picture of many colours whose every pixel follows from its place: a reference is easy to compute.
uint8_t Channel(int x, int y, int c)
{
    // Each channel rises linearly with x and y at its own slopes and wraps at 256: x 10, y 2,
    // channel 1 gives 10*8 + 2*8 = 96.
    return static_cast<uint8_t>((x * (7 + c) + y * (3 + 5 * c)) & 0xFF);
}

bigpicture::RowPainter Gradient(int width, bool alpha)
{
    // Fills one row of RGBA bytes, four per pixel, into a caller-owned buffer of at least width*4
    // bytes.
    return [width, alpha](int y, uint8_t* rgba) {
        for (int x = 0; x < width; ++x, rgba += 4) {
            rgba[0] = Channel(x, y, 0);
            rgba[1] = Channel(x, y, 1);
            rgba[2] = Channel(x, y, 2);
            // With alpha on, alpha also varies by place, so premultiplying matters; otherwise
            // every pixel is opaque.
            rgba[3] = alpha ? static_cast<uint8_t>((x * 40 + y * 10) & 0xFF) : 255;
        }
    };
}

// The averages of every factor x factor block of Gradient, premultiplied, computed pixel by pixel.
std::vector<uint32_t> Reference(int width, int height, int factor, bool alpha)
{
    // Ceiling division keeps the partial blocks at the right and bottom edges: 10 wide at factor 3
    // gives 4 columns.
    const int w = (width + factor - 1) / factor, h = (height + factor - 1) / factor;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    const auto paint = Gradient(width, alpha);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    // Four double sums per block, so nothing rounds until the final mean.
    std::vector<double> sums(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < height; ++y) {
        paint(y, row.data());
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row.data() + static_cast<size_t>(x) * 4;
            // A pixel's block comes from dividing its coordinates by the factor.
            double* s = sums.data() + (static_cast<size_t>(y / factor) * w + x / factor) * 4;
            for (int c = 0; c < 3; ++c)
                s[c] += p[c] * p[3] / 255.0;
            s[3] += p[3];
        }
    }
    for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx) {
            // Divides by the pixels actually in the block: at 10 wide and factor 3, the last
            // column of blocks holds min(3, 10 - 9) = 1 column.
            const double count
                = std::min(factor, width - bx * factor) * std::min(factor, height - by * factor);
            const double* s = sums.data() + (static_cast<size_t>(by) * w + bx) * 4;
            // Adding 0.5 makes the mean round to nearest.
            const auto v = [&](int c) { return static_cast<uint32_t>(s[c] / count + 0.5); };
            // Packs alpha into the top byte, then red, green and blue.
            out[static_cast<size_t>(by) * w + bx] = (v(3) << 24) | (v(0) << 16) | (v(1) << 8) | v(2);
        }
    return out;
}

// Each channel within `tolerance` (premultiplying pixel by pixel rounds).
::testing::AssertionResult Near(
    const ReducedPicture& actual, const std::vector<uint32_t>& expected, int tolerance)
{
    // Checking sizes first keeps the byte loop within both vectors.
    if (actual.pixels.size() != expected.size())
        return ::testing::AssertionFailure()
            << actual.pixels.size() << " pixels, expected " << expected.size();
    for (size_t i = 0; i < expected.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((actual.pixels[i] >> shift) & 0xFF);
            const int e = static_cast<int>((expected[i] >> shift) & 0xFF);
            if (std::abs(a - e) > tolerance)
                return ::testing::AssertionFailure()
                    << "pixel " << i << " (x " << i % actual.width << ", y " << i / actual.width << ") byte "
                    << shift / 8 << ": " << a << ", expected " << e;
        }
    return ::testing::AssertionSuccess();
}

std::string WriteBytes(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = (folder.path() / name).string();
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

} // namespace

TEST(ReducedDecoding, BlocksAverageWhereverTheFactorDoesNotDivide)
{
    // The factors cover the identity, ones that do not divide 10 or 7, one equal to the width, one
    // larger than both sides, and a 1x1 picture.
    const struct {
        int width, height, factor;
    } cases[] = { { 10, 7, 1 }, { 10, 7, 3 }, { 10, 7, 4 }, { 10, 7, 10 }, { 10, 7, 50 }, { 1, 1, 2 } };
    for (const auto& c : cases) {
        for (const bool anyOrder : { false, true }) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " / "
                + std::to_string(c.factor) + (anyOrder ? " any order" : ""));
            BlockAverager blocks(c.width, c.height, c.factor, anyOrder);
            const auto paint = Gradient(c.width, true);
            std::vector<uint8_t> row(static_cast<size_t>(c.width) * 4);
            // In any order: the odd rows first, then the even ones from the bottom.
            std::vector<int> order;
            for (int y = 0; y < c.height; ++y)
                order.push_back(y);
            if (anyOrder) {
                order.clear();
                for (int y = 1; y < c.height; y += 2)
                    order.push_back(y);
                // Starts at the highest even row: height 7 gives 6, so the order is 1, 3, 5, 6, 4,
                // 2, 0.
                for (int y = (c.height - 1) / 2 * 2; y >= 0; y -= 2)
                    order.push_back(y);
            }
            for (const int y : order) {
                paint(y, row.data());
                // Rows go in straight, not premultiplied, so matching Reference needs the averager
                // to do the premultiplying.
                blocks.AddStraightRgba(y, 0, 1, c.width, row.data());
            }
            // Braced initialisation runs left to right, so the sizes are read before Finish.
            ReducedPicture reduced { blocks.ReducedWidth(), blocks.ReducedHeight(), blocks.Finish() };
            EXPECT_EQ(reduced.width, (c.width + c.factor - 1) / c.factor);
            // A tolerance of 1 allows for rounding.
            EXPECT_TRUE(Near(reduced, Reference(c.width, c.height, c.factor, true), 1));
        }
    }
}

TEST(ReducedDecoding, EveryStreamedLayoutGivesTheBlockAverages)
{
    TempFolder folder;
    constexpr int kWidth = 203, kHeight = 131; // neither divides by the factors below
    const struct {
        const char* name;
        bool png;
        bool alpha;
        bigpicture::PngOptions pngOptions;
        bigpicture::TiffOptions tiffOptions;
    } cases[] = {
        { "rgb.png", true, false, {}, {} },
        { "rgba.png", true, true, { .alpha = true }, {} },
        { "interlaced.png", true, false, { .interlaced = true }, {} },
        { "interlaced-rgba.png", true, true, { .alpha = true, .interlaced = true }, {} },
        { "strips.tif", false, false, {}, { .rowsPerStrip = 7 } },
        { "one-strip.tif", false, false, {}, { .rowsPerStrip = 0 } },
        { "uncompressed.tif", false, false, {}, { .rowsPerStrip = 0, .compressed = false } },
        { "tiles.tif", false, false, {}, { .tileSize = 32 } },
        { "rgba.tif", false, true, {}, { .alpha = true, .rowsPerStrip = 16 } },
        // Stored as is: the caller turns the picture, so the orientation tag changes nothing here.
        { "turned.tif", false, false, {}, { .orientation = 6 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (folder.path() / c.name).string();
        const auto paint = Gradient(kWidth, c.alpha);
        ASSERT_TRUE(c.png ? bigpicture::WritePng(file, kWidth, kHeight, paint, c.pngOptions)
                          : bigpicture::WriteTiff(file, kWidth, kHeight, paint, c.tiffOptions));
        // Factor 1 checks a full-size decode; 2, 5 and 16 all leave partial edge blocks on 203 x
        // 131.
        for (const int factor : { 1, 2, 5, 16 }) {
            SCOPED_TRACE(factor);
            ReducedPicture reduced;
            // The reader is picked by the type passed, not by the file's contents.
            ASSERT_TRUE(DecodeReduced(file, c.png ? ImageType::Png : ImageType::Tiff, factor, reduced));
            EXPECT_EQ(reduced.width, (kWidth + factor - 1) / factor);
            EXPECT_EQ(reduced.height, (kHeight + factor - 1) / factor);
            // Every layout is checked against the same reference, so the way a file stores its
            // rows must not change the result.
            EXPECT_TRUE(Near(reduced, Reference(kWidth, kHeight, factor, c.alpha), 1));
        }
    }
}

TEST(ReducedDecoding, DamagedAndOversizedFilesGiveNothing)
{
    TempFolder folder;
    const std::string good = (folder.path() / "good.png").string();
    ASSERT_TRUE(bigpicture::WritePng(good, 300, 200, Gradient(300, false)));
    const std::string goodTiff = (folder.path() / "good.tif").string();
    ASSERT_TRUE(bigpicture::WriteTiff(goodTiff, 300, 200, Gradient(300, false)));
    const std::string png = slidecaster::testing::ReadAll(good);
    const std::string tiff = slidecaster::testing::ReadAll(goodTiff);
    // IHDR's width and height start at byte 16; the checksum after them is not fixed up, which libpng
    // would refuse on its own, so these keep a valid checksum by claiming sizes through a fresh IHDR.
    const auto withSize = [&](uint32_t width, uint32_t height) {
        std::string bytes = png;
        for (int i = 0; i < 4; ++i) {
            // The width goes big-endian into bytes 16 to 19 and the height into bytes 20 to 23,
            // the start of IHDR's data.
            bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
        }
        // Covers the 4-byte chunk type at byte 12 and the 13 data bytes, 17 bytes up to byte 28;
        // the checksum follows at byte 29.
        uint32_t crc = 0xFFFFFFFFu; // CRC-32 over the chunk type and data (bytes 12 to 28)
        for (int i = 12; i < 29; ++i) {
            crc ^= static_cast<uint8_t>(bytes[i]);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        crc ^= 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i)
            bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        ImageType type;
    } cases[] = {
        { "empty.png", "", ImageType::Png }, { "text.png", "this is not a picture", ImageType::Png },
        { "truncated.png", png.substr(0, png.size() / 2), ImageType::Png },
        { "lying.png", withSize(30000, 20000), ImageType::Png }, // far fewer rows than it claims
        { "oversized.png", withSize(40000, 40000), ImageType::Png }, // beyond the hard limit
        { "truncated.tif", tiff.substr(0, tiff.size() / 2), ImageType::Tiff },
        { "text.tif", "II*\0 not really", ImageType::Tiff }, { "png-as-tiff.tif", png, ImageType::Tiff },
        { "good-as-jpeg.png", png, ImageType::Jpeg }, // not a type that streams
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReducedPicture reduced;
        // Every case must fail and must also leave no pixels behind.
        EXPECT_FALSE(DecodeReduced(WriteBytes(folder, c.name, c.bytes), c.type, 4, reduced));
        EXPECT_TRUE(reduced.pixels.empty());
    }
    ReducedPicture reduced;
    // A file that does not exist also fails.
    EXPECT_FALSE(DecodeReduced(folder.path() / "missing.png", ImageType::Png, 4, reduced));
    // Rewriting the true size with a fresh checksum decodes, so the lambda's checksum is right and
    // the failures above come from the claimed sizes themselves.
    EXPECT_TRUE(
        DecodeReduced(WriteBytes(folder, "fixed.png", withSize(300, 200)), ImageType::Png, 4, reduced));
}
