// Picture files as the model sees them: can they be decoded, and small fitted drawings of them
// (thumbnails and slideshow covers).
#pragma once

#include <QImage>
#include <string>

namespace slidecaster {

// True when the file decodes as a picture (Qt's readers first, then the picture codec layer for the
// types Qt lacks).
bool IsDecodablePicture(const std::string& file);

// The picture upright, scaled by min(width / w, height / h) in single precision, centred on a white
// width x height RGB canvas with smooth (bicubic-quality) filtering. Null when it cannot be decoded.
QImage DrawFittedPicture(const std::string& file, int width, int height);

// The picture upright at its own size; null when it cannot be decoded.
QImage LoadUprightPicture(const std::string& file);

} // namespace slidecaster
