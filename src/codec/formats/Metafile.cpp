// Windows metafiles.
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeMetafile(std::span<const uint8_t>, RasterImage&) { return false; }

} // namespace slidecaster::formats
