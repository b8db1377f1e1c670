// Reduced decoding: the types that stream their rows.
#include "codec/ReducedDecoding.h"

#include "codec/formats/Formats.h"

namespace slidecaster {

bool CanDecodeReduced(ImageType type)
{
    return type == ImageType::Png || type == ImageType::Tiff;
}

bool DecodeReduced(const std::filesystem::path& file, ImageType type, int factor, ReducedPicture& out)
{
    // Cleared first so a call for a type other than PNG or TIFF returns false with an empty
    // picture, and nothing from an earlier picture remains.
    out = ReducedPicture();
    bool decoded = false;
    if (type == ImageType::Png)
        decoded = formats::DecodePngReduced(file, factor, out);
    else if (type == ImageType::Tiff)
        decoded = formats::DecodeTiffReduced(file, factor, out);
    // A decoder that stops partway may have filled part of out, so it is reset again to keep false
    // meaning empty.
    if (!decoded)
        out = ReducedPicture();
    return decoded;
}

} // namespace slidecaster
