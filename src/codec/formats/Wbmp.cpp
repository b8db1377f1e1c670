// Wbmp files.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeWbmp(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodeWbmp(const RasterImage&, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
