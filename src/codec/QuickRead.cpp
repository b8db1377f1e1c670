// Quick reads of the codec layer's costly types.
#include "codec/QuickRead.h"

#include "codec/formats/Formats.h"

namespace slidecaster {

bool HasCheapHeader(ImageType type)
{
    // Only Heif takes the quick path, which matches the type test at the top of the two functions
    // below.
    return type == ImageType::Heif;
}

bool ReadHeaderSize(const std::filesystem::path& file, ImageType type, HeaderSize& size)
{
    if (type != ImageType::Heif)
        return false;
    // The HEIF reader fills both fields, and its result is passed back unchanged.
    return formats::ReadHeifSize(file, size.width, size.height);
}

bool DecodeEmbeddedThumbnail(
    const std::filesystem::path& file, ImageType type, int minWidth, int minHeight, RasterImage& image)
{
    // Cleared first so that the image is empty on the wrong-type path.
    image.Clear();
    if (type != ImageType::Heif || !formats::DecodeHeifThumbnail(file, minWidth, minHeight, image)) {
        // Cleared again because the HEIF decoder may have filled part of the image before it
        // failed.
        image.Clear();
        return false;
    }
    return true;
}

} // namespace slidecaster
