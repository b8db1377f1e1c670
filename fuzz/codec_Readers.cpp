// Fuzz target for the hand-written picture readers: the first byte picks the reader, the rest is the file.
#include "codec/DecodeLimits.h"
#include "codec/RasterImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace slidecaster;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Keep each run small; the limit logic itself is the same at any value.
    static const bool limited = (SetDecodePixelLimit(uint64_t(1) << 18), true);
    (void)limited;
    static constexpr ImageType readers[] = { ImageType::Bmp, ImageType::Ico, ImageType::Tga, ImageType::Pcx,
        ImageType::Pnm, ImageType::Wbmp, ImageType::SunRaster, ImageType::Pgx };
    if (size < 1)
        return 0;
    const ImageType type = readers[data[0] % std::size(readers)];
    RasterImage image;
    if (!image.Decode({ data + 1, size - 1 }, type))
        return 0;
    // Whatever decoded must survive the pixel operations and a write.
    image.RotateLeft();
    image.Crop(1, 1, image.Width() - 1, image.Height() - 1);
    image.Resample(image.Width() / 2 + 1, image.Height() / 3 + 1);
    image.AlphaStrip();
    std::vector<uint8_t> out;
    image.Encode(ImageType::Bmp, out);
    return 0;
}
