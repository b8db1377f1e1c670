// Gif files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeGif(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodeGif(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
