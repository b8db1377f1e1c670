// Ico files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeIco(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodeIco(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
