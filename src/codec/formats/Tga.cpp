// Tga files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeTga(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodeTga(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
