// Tiff files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeTiff(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodeTiff(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
