// Quick reads of picture types whose pixels are costly to decode (HEIF phone photos): the size from
// the header alone, and a smaller picture the file carries beside the full one.
#pragma once

#include "codec/ImageType.h"
#include "codec/RasterImage.h"

#include <filesystem>

namespace slidecaster {

struct HeaderSize {
    int width = 0;
    int height = 0;
};

// True for the types read this way.
bool HasCheapHeader(ImageType type);

// True, with the upright size, for such a type whose header is sound; false for other types (decode
// those to learn their size) and for damaged headers. The size is not checked against the decode
// limits. Any thread.
[[nodiscard]] bool ReadHeaderSize(const std::filesystem::path& file, ImageType type, HeaderSize& size);

// Decodes the smallest embedded thumbnail that covers minWidth x minHeight upright and has the
// picture's shape; false (image empty) when the file has none, so the caller decodes in full.
[[nodiscard]] bool DecodeEmbeddedThumbnail(
    const std::filesystem::path& file, ImageType type, int minWidth, int minHeight, RasterImage& image);

} // namespace slidecaster
