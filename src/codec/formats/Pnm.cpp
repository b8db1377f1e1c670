// Pnm files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodePnm(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodePnm(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
