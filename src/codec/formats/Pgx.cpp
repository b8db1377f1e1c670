// Pgx files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodePgx(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodePgx(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
