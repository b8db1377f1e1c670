// Picture file types of the codec layer and the file-extension table that selects them.
#pragma once

#include <string_view>

namespace slidecaster {

// The numbers are persisted by callers (they pass them to Load and Save), so they never change.
enum class ImageType : int {
    None = 0,
    Bmp = 1,
    Gif = 2,
    Jpeg = 3,
    Png = 4,
    Ico = 5,
    Tiff = 6,
    Tga = 7,
    Pcx = 8,
    Wbmp = 9,
    Metafile = 10, // WMF and EMF
    Jp2 = 11, // JPEG 2000 file (a bare code stream is recognised too)
    Jpc = 12, // JPEG 2000 code stream
    Pgx = 13,
    Pnm = 14,
    SunRaster = 15,
    Heif = 16, // HEIF and HEIC, read only
};

// Extension without the dot, any case ("JPG" and "jpg" alike); None for an unknown extension.
ImageType ImageTypeFromExtension(std::string_view extension);

} // namespace slidecaster
