// Decodes large PNG and TIFF files straight to a reduced size, reading them row by row, so a panorama
// of hundreds of megapixels costs the memory of its reduced copy and a few rows.
#pragma once

#include "codec/ImageType.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace slidecaster {

// A picture as stored in its file (no orientation applied), top row first, as premultiplied
// 0xAARRGGBB words (fully opaque pictures have 0xFF in every alpha byte).
struct ReducedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// True for the types DecodeReduced reads.
bool CanDecodeReduced(ImageType type);

// Every factor x factor block of the picture becomes the average of its pixels: the result is
// ceil(width / factor) x ceil(height / factor) (factor clamped to 1..4096). Memory: the result, a few
// rows of the picture, and for interlaced PNGs 16 bytes more per reduced pixel. False, and `out` left
// empty, for another type, a file that does not decode in full, or sizes ReductionAcceptable refuses.
// Any thread.
[[nodiscard]] bool DecodeReduced(
    const std::filesystem::path& file, ImageType type, int factor, ReducedPicture& out);

} // namespace slidecaster
