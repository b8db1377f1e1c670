// JPEG 2000 files and code streams through OpenJPEG.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeJpeg2000(std::span<const uint8_t>, RasterImage&) { return false; }
bool EncodeJpeg2000(const RasterImage&, bool, std::vector<uint8_t>&) { return false; }

} // namespace slidecaster::formats
