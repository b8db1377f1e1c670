// The raster image's pixel operations: resampling, cropping, turning, transparency and mixing.
#include "codec/RasterImage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace slidecaster;

namespace {

// A 24-bit image from rows of blue values given top-down; green and red are derived from blue.
RasterImage FromBlueRows(const std::vector<std::vector<int>>& rows)
{
    RasterImage image;
    // rows must hold at least one row; the width comes from the first row, so every row is read
    // with that many entries.
    const int height = static_cast<int>(rows.size()), width = static_cast<int>(rows[0].size());
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns void;
    // a failed Create is still reported.
    EXPECT_TRUE(image.Create(width, height, 24));
    for (int t = 0; t < height; ++t) {
        for (int x = 0; x < width; ++x) {
            // Blue is the given value cut to 8 bits, green is 255 minus it and red is half of it:
            // 130 gives green 125 and red 65.
            const auto v = static_cast<uint8_t>(rows[t][x]);
            // The image's y counts from the bottom row, so top-down row t is stored at height - 1
            // - t; in a 4-row picture, row 0 lands at y 3. Colours are listed blue, green, red,
            // alpha.
            image.SetPixelColor(
                x, height - 1 - t, { v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2), 255 });
        }
    }
    return image;
}

// Reads the blue channel back in the same top-down order, so for a 24-bit image it returns exactly
// the rows FromBlueRows was given.
std::vector<std::vector<int>> BlueRows(const RasterImage& image)
{
    // Sized from the image as it is now, so after a resample or crop the rows show the new
    // dimensions.
    std::vector<std::vector<int>> rows(image.Height(), std::vector<int>(image.Width()));
    for (int t = 0; t < image.Height(); ++t) {
        for (int x = 0; x < image.Width(); ++x)
            rows[t][x] = image.GetPixelColor(x, image.Height() - 1 - t).blue;
    }
    return rows;
}

// Labels of a 3x2 image, top-down "ABC/DEF"; a pixel's label is its blue value, its alpha 10 x label.
RasterImage Labelled(int bpp)
{
    RasterImage image;
    EXPECT_TRUE(image.Create(3, 2, bpp));
    EXPECT_TRUE(image.AlphaCreate());
    const std::string labels = "ABCDEF";
    for (int i = 0; i < 6; ++i) {
        // Index i runs along the top row first: i 0 to 2 sit at y 1 (the top, counted bottom-up)
        // and i 3 to 5 at y 0, so A is top-left and F bottom-right.
        const int x = i % 3, y = 1 - i / 3;
        const int label = i + 1;
        // At 24 bits the label is the blue value; at 8 and 4 bits it is the palette index itself,
        // and labels 1 to 6 fit in 4 bits.
        if (bpp == 24)
            image.SetPixelColor(x, y, { static_cast<uint8_t>(label), 0, 0, 255 });
        else
            image.SetPixelIndex(x, y, static_cast<uint8_t>(label));
        // Alpha runs from 10 to 60, one value per label, so a turn that moves colour without alpha
        // shows up.
        image.AlphaSet(x, y, static_cast<uint8_t>(label * 10));
    }
    return image;
}

// The image as top-down rows of letters ("CF/BE/AD"), checking that alpha followed each pixel.
std::string Letters(const RasterImage& image)
{
    std::string text;
    for (int t = 0; t < image.Height(); ++t) {
        if (t)
            text += '/';
        for (int x = 0; x < image.Width(); ++x) {
            const int y = image.Height() - 1 - t;
            // Reads the label the same way Labelled stored it: blue at 24 bits, the index
            // otherwise.
            const int label = image.Bpp() == 24 ? image.GetPixelColor(x, y).blue : image.GetPixelIndex(x, y);
            // Label 1 gives A and label 6 gives F.
            text += static_cast<char>('A' + label - 1);
            // A '!' after a letter marks a pixel whose alpha did not arrive with its colour; the
            // expected strings hold none, so such a pixel fails the comparison.
            if (image.AlphaGet(x, y) != label * 10)
                text += '!';
        }
    }
    return text;
}

} // namespace

TEST(RasterImage, ExtensionTable)
{
    // Mixed spellings such as GIF, Jpeg and HEIC show that the lookup ignores letter case; several
    // extensions share one type, and an empty, unknown or longer lookalike extension gives None.
    const std::pair<const char*, ImageType> cases[]
        = { { "bmp", ImageType::Bmp }, { "GIF", ImageType::Gif }, { "jpg", ImageType::Jpeg },
              { "Jpeg", ImageType::Jpeg }, { "png", ImageType::Png }, { "ico", ImageType::Ico },
              { "tif", ImageType::Tiff }, { "tiff", ImageType::Tiff }, { "tga", ImageType::Tga },
              { "pcx", ImageType::Pcx }, { "wbmp", ImageType::Wbmp }, { "wmf", ImageType::Metafile },
              { "emf", ImageType::Metafile }, { "jp2", ImageType::Jp2 }, { "j2k", ImageType::Jp2 },
              { "jpc", ImageType::Jpc }, { "j2c", ImageType::Jpc }, { "pgx", ImageType::Pgx },
              { "pnm", ImageType::Pnm }, { "pgm", ImageType::Pnm }, { "ppm", ImageType::Pnm },
              { "ras", ImageType::SunRaster }, { "HEIC", ImageType::Heif }, { "heif", ImageType::Heif },
              { "webp", ImageType::None }, { "", ImageType::None }, { "jpgx", ImageType::None } };
    for (const auto& [extension, type] : cases) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(ImageTypeFromExtension(extension), type);
    }
    // Pins two enumerators' integer values, so reordering ImageType fails here.
    EXPECT_EQ(static_cast<int>(ImageType::SunRaster), 15);
    EXPECT_EQ(static_cast<int>(ImageType::Jpc), 12);
}

TEST(RasterImage, ModelIsBottomUpPaddedBgr)
{
    RasterImage image;
    ASSERT_TRUE(image.Create(5, 2, 24));
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 3 bytes take 15 bytes, rounded up to
    // 16.
    EXPECT_EQ(image.Stride(), 16u);
    image.SetPixelColor(1, 0, { 1, 2, 3, 255 });
    // Pixel 1 starts at byte 3 and is stored blue first, so blue (1) is at byte 3 and red (3) at
    // byte 5.
    EXPECT_EQ(image.Row(0)[3], 1);
    EXPECT_EQ(image.Row(0)[5], 3);
    ASSERT_TRUE(image.Create(9, 1, 1));
    // 9 pixels at one bit take 2 bytes, padded up to 4; a 1-bit image has a two-entry palette.
    EXPECT_EQ(image.Stride(), 4u);
    EXPECT_EQ(image.PaletteSize(), 2);
    // A failed Create leaves the image invalid even though the 9x1 image before it was valid.
    EXPECT_FALSE(image.Create(60000, 60000, 24));
    EXPECT_FALSE(image.IsValid());
    // 16 bits per pixel is refused.
    EXPECT_FALSE(image.Create(4, 4, 16));
}

TEST(RasterImage, AreaAverageFourByFourToTwoByTwo)
{
    RasterImage image = FromBlueRows(
        { { 130, 140, 150, 161 }, { 90, 100, 110, 120 }, { 50, 60, 70, 80 }, { 10, 20, 30, 40 } });
    // Each output pixel covers an exact 2x2 block: bottom-left 10, 20, 50 and 60 average 35, and
    // top-left 130, 140, 90 and 100 average 115.
    ASSERT_TRUE(image.Resample(2, 2));
    // Means of the 2x2 blocks, truncated: (110+120+150+161)/4 = 135.25.
    EXPECT_EQ(BlueRows(image), (std::vector<std::vector<int>> { { 115, 135 }, { 35, 55 } }));
    // Green is 255 - blue per pixel: (145+135+105+94)/4 = 119.75.
    EXPECT_EQ(image.GetPixelColor(1, 1).green, 119);
}

TEST(RasterImage, AreaAverageSplitsPixelsThroughTheCarryRow)
{
    // 3x3 to 2x2: the middle row and column are shared half and half; weights 1, .5, .5, .25 over 2.25.
    RasterImage image = FromBlueRows({ { 0, 250, 30 }, { 40, 80, 120 }, { 100, 200, 50 } });
    // Top-left: 0 + 250*.5 + 40*.5 + 80*.25 = 165, over 2.25 = 73.3, truncated to 73; top-right:
    // 30 + 125 + 60 + 20 = 235 gives 104.4.
    ASSERT_TRUE(image.Resample(2, 2));
    // Bottom-left: (1000*100 + 500*200 + 500*40 + 250*80) / 2250 = 106.7, and so on.
    EXPECT_EQ(BlueRows(image), (std::vector<std::vector<int>> { { 73, 104 }, { 106, 102 } }));
}

TEST(RasterImage, BilinearTwoByTwoToThreeByThree)
{
    // Bottom row 10, 101; top row 200, 53. Scale 2/3: offsets 0, 2/3 and 1 + 1/3 (clamped to the edge).
    RasterImage image = FromBlueRows({ { 200, 53 }, { 10, 101 } });
    ASSERT_TRUE(image.Resample(3, 3));
    // (1,0): 10/3 + 101*2/3 = 70.7; (0,1): 10/3 + 200*2/3 = 136.7;
    // (1,1): (10/3 + 200*2/3)/3 + (101/3 + 53*2/3)*2/3 = 45.6 + 46 = 91.6.
    const auto rows = BlueRows(image);
    // Output (0, 0) falls exactly on source (0, 0), so it keeps 10 with no interpolation.
    EXPECT_EQ(rows[2][0], 10);
    EXPECT_EQ(rows[2][1], 70);
    EXPECT_EQ(rows[1][0], 136);
    EXPECT_EQ(rows[1][1], 91);
    // The far corners repeat the edge pixels (weights summing to 1 in single precision).
    EXPECT_NEAR(rows[0][2], 53, 1);
    EXPECT_NEAR(rows[2][2], 101, 1);
}

TEST(RasterImage, ResampleAlphaByNearestPixelAndPalettesThroughTheirColours)
{
    RasterImage image;
    ASSERT_TRUE(image.Create(4, 4, 24));
    ASSERT_TRUE(image.AlphaCreate());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.AlphaSet(x, y, static_cast<uint8_t>(x * 10 + y));
    ASSERT_TRUE(image.Resample(2, 2));
    // Output (1, 1) takes source (2, 2), alpha 2*10 + 2 = 22, and (1, 0) takes (2, 0): alpha comes
    // from a single pixel at twice the coordinates, whereas the block mean of 22, 23, 32 and 33
    // would be 27.5.
    EXPECT_EQ(image.AlphaGet(1, 1), 22);
    EXPECT_EQ(image.AlphaGet(1, 0), 20);

    RasterImage palette;
    ASSERT_TRUE(palette.Create(2, 1, 1));
    palette.SetPaletteColor(0, { 0, 0, 255, 255 });
    palette.SetPaletteColor(1, { 255, 0, 0, 255 });
    palette.SetPixelIndex(1, 0, 1);
    // Doubling the width keeps 1 bit per pixel and the indices: the left half repeats source pixel
    // 0 and the right half source pixel 1.
    ASSERT_TRUE(palette.Resample(4, 1));
    EXPECT_EQ(palette.Bpp(), 1);
    EXPECT_EQ(palette.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(palette.GetPixelIndex(3, 0), 1);
    // A zero width is refused.
    EXPECT_FALSE(palette.Resample(0, 3));
}

TEST(RasterImage, CropClampsSwapsAndRefusesEmpty)
{
    const RasterImage original = FromBlueRows({ { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 } });
    struct Case {
        int left, top, right, bottom;
        bool done;
        std::vector<std::vector<int>> rows;
    };
    // Rectangles are left, top, right, bottom in top-down rows, with right and bottom exclusive:
    // (1, 0, 3, 2) keeps columns 1 and 2 of the top two rows. Reversed edges are swapped, edges
    // past the picture clamp, and an empty result is refused and leaves the pixels as they were.
    const Case cases[] = {
        { 1, 0, 3, 2, true, { { 2, 3 }, { 6, 7 } } },
        { 3, 2, -5, 100, true, { { 9, 10, 11 } } }, // right clamps to 0 and swaps; bottom clamps to 3
        { 4, 3, 2, 1, true, { { 7, 8 }, { 11, 12 } } }, { 2, 0, 2, 3, false, BlueRows(original) },
        { 0, 5, 4, 9, false, BlueRows(original) }, // both rows clamp to 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        // A fresh copy for each case, so every case starts from the same pixels and a refused crop
        // can be checked against the original.
        RasterImage image = original;
        EXPECT_EQ(image.Crop(c.left, c.top, c.right, c.bottom), c.done);
        EXPECT_EQ(BlueRows(image), c.rows);
    }
}

TEST(RasterImage, TurnsMoveAlphaWithThePixels)
{
    struct Case {
        const char* name;
        // A pointer to a member that takes nothing and returns bool, so all five turns share one
        // loop.
        bool (RasterImage::*operation)();
        const char* expected;
    };
    const Case cases[] = {
        { "RotateLeft", &RasterImage::RotateLeft, "CF/BE/AD" },
        { "RotateRight", &RasterImage::RotateRight, "DA/EB/FC" },
        { "Rotate180", &RasterImage::Rotate180, "FED/CBA" },
        { "Flip", &RasterImage::Flip, "DEF/ABC" },
        { "Mirror", &RasterImage::Mirror, "CBA/FED" },
    };
    // 24 bits takes the colour path and 8 and 4 bits the index paths, with 4 bits packing two
    // pixels into each byte.
    for (int bpp : { 24, 8, 4 }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << bpp << " bits");
            RasterImage image = Labelled(bpp);
            // Asserting the starting layout first means a later mismatch is the turn's doing.
            ASSERT_EQ(Letters(image), "ABC/DEF");
            EXPECT_TRUE((image.*c.operation)());
            EXPECT_EQ(Letters(image), c.expected);
        }
    }
}

TEST(RasterImage, OneBitRowsTurnAcrossByteBoundaries)
{
    RasterImage image;
    // 11 one-bit pixels span two bytes, so pixel 9 sits in the second byte and the turn must carry
    // bits across the boundary.
    ASSERT_TRUE(image.Create(11, 3, 1));
    // Bottom-up y 2 is the top row of this 3-row picture.
    image.SetPixelIndex(9, 2, 1);
    ASSERT_TRUE(image.RotateRight());
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 11);
    // Top-down (9, 0) turns clockwise to top-down (2, 9), bottom-up row 1.
    EXPECT_EQ(image.GetPixelIndex(2, 1), 1);
}

TEST(RasterImage, AlphaStripComposesOntoTheTransparentColour)
{
    RasterImage image;
    ASSERT_TRUE(image.Create(1, 1, 24));
    image.SetPixelColor(0, 0, { 200, 100, 50, 255 });
    image.AlphaCreate();
    image.AlphaSet(0, 0, 128);
    // Opacity scales the alpha plane before mixing.
    image.SetOpacity(200);
    // The transparent colour is the background the pixel is composed onto.
    image.SetTransColor({ 10, 20, 30, 0 });
    // Each channel mixes background and pixel by that alpha and truncates: green (20*155 +
    // 100*100)/255 = 51.4, red (30*155 + 50*100)/255 = 37.8.
    ASSERT_TRUE(image.AlphaStrip());
    // a = 128*200/255 = 100; blue (10*155 + 200*100)/255 = 84, green 51, red 37.
    EXPECT_EQ(image.GetPixelColor(0, 0), (PixelColor { 84, 51, 37, 255 }));
    // After stripping, the alpha plane is gone.
    EXPECT_FALSE(image.HasAlpha());
}

TEST(RasterImage, MixSourceBlendPerPixel)
{
    struct Case {
        const char* name;
        int alpha; // -1: the source has no alpha plane
        int opacity;
        bool transparent;
        PixelColor expected;
    };
    const PixelColor below { 10, 20, 30, 255 }, above { 200, 100, 50, 255 };
    // The blend divides by 256 and truncates: green (100*128 + 20*127)/256 = 59.9 and red (50*128
    // + 30*127)/256 = 39.9. Opacity 128 on alpha 255 gives the same effective alpha, and with no
    // alpha plane the source replaces the target unless its pixel is the transparent colour.
    const Case cases[] = {
        { "half", 128, 255, false, { 104, 59, 39, 255 } }, // (200*128 + 10*127)/256 = 104
        { "opacity scales alpha", 255, 128, false, { 104, 59, 39, 255 } },
        { "alpha 0 keeps", 0, 255, false, below },
        { "alpha 255 takes", 255, 255, false, above },
        { "no alpha replaces", -1, 255, false, above },
        { "transparent colour keeps", -1, 255, true, below },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh images for each case, so alpha, opacity and transparent colour never carry over.
        RasterImage target, source;
        ASSERT_TRUE(target.Create(1, 1, 24));
        target.SetPixelColor(0, 0, below);
        ASSERT_TRUE(source.Create(1, 1, 24));
        source.SetPixelColor(0, 0, above);
        if (c.alpha >= 0) {
            source.AlphaCreate();
            source.AlphaSet(0, 0, static_cast<uint8_t>(c.alpha));
        }
        source.SetOpacity(static_cast<uint8_t>(c.opacity));
        // The transparent colour is set to the source pixel itself, so the whole source counts as
        // transparent.
        if (c.transparent)
            source.SetTransColor(above);
        ASSERT_TRUE(target.Mix(source, RasterImage::MixMode::SourceBlend, 0, 0));
        EXPECT_EQ(target.GetPixelColor(0, 0), c.expected);
    }
}

TEST(RasterImage, MixTakesTheSourceAtAnOffsetAndSkipsWhatLiesOutside)
{
    RasterImage target = FromBlueRows({ { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } });
    RasterImage source = FromBlueRows({ { 1, 2 }, { 3, 4 } });
    // This pixel (x, y) takes source (x - 2, y - 1): only column 2, rows 1 and 2 overlap.
    ASSERT_TRUE(target.Mix(source, RasterImage::MixMode::SourceBlend, -2, -1));
    // Counted bottom-up, target y 2 and 1 take source rows 1 and 0 of column 0, the values 1 and
    // 3; target columns 0 and 1 and the bottom row get nothing, and source column 1 would land at
    // x 3, outside.
    EXPECT_EQ(BlueRows(target), (std::vector<std::vector<int>> { { 0, 0, 1 }, { 0, 0, 3 }, { 0, 0, 0 } }));
}

TEST(RasterImage, TransparencyQueries)
{
    RasterImage palette;
    ASSERT_TRUE(palette.Create(2, 1, 8));
    palette.SetPixelIndex(1, 0, 7);
    // No transparent index is set yet, so index 7 is opaque.
    EXPECT_FALSE(palette.IsTransparent(1, 0));
    palette.SetTransIndex(7);
    EXPECT_TRUE(palette.IsTransparent(1, 0));
    EXPECT_FALSE(palette.IsTransparent(0, 0));
    // A pixel outside the 2-pixel width reports false.
    EXPECT_FALSE(palette.IsTransparent(5, 0));
    EXPECT_TRUE(palette.SetPaletteColor(7, { 1, 2, 3, 255 }));
    // Index 256 is past the 256 entries of an 8-bit palette and is refused.
    EXPECT_FALSE(palette.SetPaletteColor(256, {}));

    RasterImage colour;
    ASSERT_TRUE(colour.Create(2, 1, 24));
    // Black pixels are not transparent until a transparent colour is chosen.
    EXPECT_FALSE(colour.IsTransparent(0, 0));
    colour.SetTransColor({ 0, 0, 0, 0 });
    EXPECT_TRUE(colour.IsTransparent(0, 0));
    // -1 clears transparency on a colour image too, undoing the transparent colour.
    colour.SetTransIndex(-1);
    EXPECT_FALSE(colour.IsTransparent(0, 0));
    colour.AlphaCreate();
    // An alpha of 0 makes a pixel transparent with no transparent colour set.
    colour.AlphaSet(1, 0, 0);
    EXPECT_TRUE(colour.IsTransparent(1, 0));
}

TEST(RasterImage, EmptyImageRefusesEveryOperation)
{
    RasterImage image, other;
    ASSERT_TRUE(other.Create(1, 1, 24));
    EXPECT_FALSE(image.Resample(2, 2));
    EXPECT_FALSE(image.Crop(0, 0, 1, 1));
    EXPECT_FALSE(image.Flip());
    EXPECT_FALSE(image.Mirror());
    EXPECT_FALSE(image.Rotate180());
    EXPECT_FALSE(image.RotateLeft());
    EXPECT_FALSE(image.RotateRight());
    EXPECT_FALSE(image.SetTransIndex(0));
    EXPECT_FALSE(image.SetTransColor({}));
    EXPECT_FALSE(image.SetPaletteColor(0, {}));
    EXPECT_FALSE(image.AlphaStrip());
    EXPECT_FALSE(image.IsTransparent(0, 0));
    // An empty target refuses to mix even when the source is valid.
    EXPECT_FALSE(image.Mix(other, RasterImage::MixMode::SourceBlend, 0, 0));
    std::vector<uint8_t> file;
    EXPECT_FALSE(image.Encode(ImageType::Bmp, file));
    EXPECT_FALSE(image.IsValid());
    // -1 is the value for no transparent index, the same one that clears it on a colour image
    // above.
    EXPECT_EQ(image.TransIndex(), -1);
}
