// SunRaster files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeSunRaster(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodeSunRaster(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
