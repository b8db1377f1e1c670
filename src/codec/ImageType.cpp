// The extension-to-type table of the codec layer.
#include "codec/ImageType.h"

#include <array>
#include <string>
#include <utility>

namespace slidecaster {

// Folds only ASCII A to Z to lower case, so the result does not depend on the locale, then scans
// the table in order and returns the first match. An extension that keeps its leading dot matches
// nothing: ".PNG" becomes ".png" and gives None, while "PNG" gives Png.
ImageType ImageTypeFromExtension(std::string_view extension)
{
    // Several spellings share one type (jpg and jpeg, wmf and emf, pnm, pgm and ppm). The array
    // length must be raised with each added entry, since more initialisers than elements do not
    // compile.
    static constexpr std::array<std::pair<std::string_view, ImageType>, 24> table { {
        { "bmp", ImageType::Bmp },
        { "gif", ImageType::Gif },
        { "jpg", ImageType::Jpeg },
        { "jpeg", ImageType::Jpeg },
        { "png", ImageType::Png },
        { "ico", ImageType::Ico },
        { "tif", ImageType::Tiff },
        { "tiff", ImageType::Tiff },
        { "tga", ImageType::Tga },
        { "pcx", ImageType::Pcx },
        { "wbmp", ImageType::Wbmp },
        { "wmf", ImageType::Metafile },
        { "emf", ImageType::Metafile },
        { "jp2", ImageType::Jp2 },
        { "j2k", ImageType::Jp2 },
        { "jpc", ImageType::Jpc },
        { "j2c", ImageType::Jpc },
        { "pgx", ImageType::Pgx },
        { "pnm", ImageType::Pnm },
        { "pgm", ImageType::Pnm },
        { "ppm", ImageType::Pnm },
        { "ras", ImageType::SunRaster },
        { "heic", ImageType::Heif },
        { "heif", ImageType::Heif },
    } };
    // A writable copy is needed because the string_view cannot be changed in place.
    std::string lower(extension);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    for (const auto& [name, type] : table) {
        if (name == lower)
            return type;
    }
    // Reached by every spelling missing from the table, upper or lower case alike.
    return ImageType::None;
}

} // namespace slidecaster
