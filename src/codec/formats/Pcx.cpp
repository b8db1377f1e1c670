// Pcx files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodePcx(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodePcx(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
