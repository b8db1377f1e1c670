// Fuzz target for the EMF record player: the whole input is the metafile.
#include "codec/DecodeLimits.h"
#include "codec/RasterImage.h"
#include "codec/formats/Formats.h"

#include <cstddef>
#include <cstdint>

using namespace slidecaster;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Keep each run small; the limit logic itself is the same at any value.
    static const bool limited = (SetDecodePixelLimit(uint64_t(1) << 18), true);
    (void)limited;
    // Straight to the EMF reader: WMF files go to libwmf, which is not ours to fuzz.
    RasterImage image;
    if (formats::DecodeEmf({ data, size }, image))
        image.Resample(image.Width() / 2 + 1, image.Height() / 2 + 1);
    return 0;
}
