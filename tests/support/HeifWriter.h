// HEIC files made by the tests themselves with libheif's HEVC encoder.
#pragma once

#include <QImage>
#include <string>

namespace slidecaster::testing {

// Writes `image` (opaque) as a HEIC file; `orientation` (1 to 8, numbered as in EXIF) is stored as the
// container's rotation and mirror boxes, so a reader must turn the decoded pixels to show them as
// `image`'s stored pixels turned that way. With `thumbnail` > 0 the file also carries a thumbnail whose
// longer side is that many pixels, turned the same way. False when libheif has no HEVC encoder or the
// write fails.
bool WriteHeic(const QImage& image, const std::string& path, int orientation = 1, int thumbnail = 0);

} // namespace slidecaster::testing
