// Fuzz target for the PNG and TIFF readers that stream rows into block averages: the first byte
// picks the type and the factor, the rest is the file (they read from a path, so it goes to one).
#include "codec/DecodeLimits.h"
#include "codec/ReducedDecoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace slidecaster;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Keep each run small; the limit logic itself is the same at any value.
    static const bool limited = (SetDecodePixelLimit(uint64_t(1) << 18), true);
    (void)limited;
    static const std::string path = "/tmp/slidecaster-fuzz-reduced-" + std::to_string(getpid());
    if (size < 1)
        return 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    const ImageType type = data[0] & 1 ? ImageType::Tiff : ImageType::Png;
    ReducedPicture picture;
    if (DecodeReduced(path, type, 1 + (data[0] >> 1) % 16, picture)
        && picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        __builtin_trap();
    return 0;
}
