// Reads picture files for rendering: upright (EXIF orientation applied), at a reduced scale when the
// photo is much larger than it will be drawn.
#pragma once

#include "model/PictureFile.h" // ReadPictureSize, DecodePicture

#include <QImage>
#include <QSize>
#include <string>

namespace slidecaster {

// Decodes `file` upright into an RGB32 image of exactly `target` pixels (drawn with bilinear
// filtering). Large JPEGs are decoded at 1/2, 1/4 or 1/8 scale, large PNGs and TIFFs by block
// averages while their rows are read, and any other large picture is reduced by area averaging
// first, so the final resize is by less than a factor of two and fine detail does not alias. A
// null image when the file cannot be decoded or is implausibly large.
QImage DecodePictureAtSize(const std::string& file, QSize target);

} // namespace slidecaster
