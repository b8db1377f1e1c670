// Picture files as the model sees them: can they be decoded (and if not, why), decoding them upright
// at a reduced size, and small fitted drawings of them (thumbnails and slideshow covers).
#pragma once

#include <QImage>
#include <QSize>
#include <string>
#include <string_view>

namespace slidecaster {

// Why a file is or is not a picture the slideshows take.
enum class PictureVerdict {
    Readable,
    Missing, // no such file
    NotAFile, // a folder or a device
    Empty, // zero bytes
    Unopenable, // exists but cannot be opened (permissions)
    NotAPicture, // no reader recognises its contents
    Unreadable, // a recognised type whose header or data is damaged
    TooLarge, // its header claims more pixels than any picture is decoded at
};

struct PictureCheck {
    PictureVerdict verdict = PictureVerdict::Missing;
    QSize size; // the upright size its header claims, when it has one
};

// Looks at the file and its header (the pixels of the types Qt reads are not decoded). Any thread.
[[nodiscard]] PictureCheck CheckPictureFile(const std::string& file);

// A short reason for the user: "not a picture", "empty", "too large (30000 x 90000 pixels)", ...
std::string PictureCheckText(const PictureCheck& check);

// A file left out of a slideshow (by an import or a project load), and why in the user's words.
struct SkippedFile {
    std::string path;
    std::string reason;
};

// True when CheckPictureFile finds the file readable.
bool IsDecodablePicture(const std::string& file);

// The picture's upright size from its header alone; invalid (empty) when the file cannot be read or
// claims a size beyond what is decoded.
QSize ReadPictureSize(const std::string& file);

// Decodes `file` upright at its own size, or reduced while decoding when that still covers `atLeast`:
// JPEG by DCT scaling, PNG and TIFF by averaging blocks of pixels as their rows stream in (memory
// follows the reduced size, so panoramas of hundreds of megapixels decode), others in full. Pictures
// too large to hold in full are always reduced. Null when the file cannot be decoded.
QImage DecodePicture(const std::string& file, QSize atLeast = {});

// The picture upright, scaled by min(width / w, height / h) in single precision, centred on a white
// width x height RGB canvas with smooth (bicubic-quality) filtering. Null when it cannot be decoded.
QImage DrawFittedPicture(const std::string& file, int width, int height);

// The picture upright at its own size; null when it cannot be decoded.
QImage LoadUprightPicture(const std::string& file);

} // namespace slidecaster
