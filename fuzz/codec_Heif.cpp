// Fuzz target for the HEIF reader: the whole input is the file.
#include "codec/DecodeLimits.h"
#include "codec/RasterImage.h"

#include <cstddef>
#include <cstdint>

using namespace slidecaster;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Keep each run small; the limit logic itself is the same at any value.
    static const bool limited = (SetDecodePixelLimit(uint64_t(1) << 18), true);
    (void)limited;
    RasterImage image;
    if (image.Decode({ data, size }, ImageType::Heif))
        image.Resample(image.Width() / 2 + 1, image.Height() / 2 + 1);
    return 0;
}
