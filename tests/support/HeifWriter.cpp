// HEIC test files through libheif's encoder.
#include "support/HeifWriter.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace slidecaster::testing {

namespace {

// Encodes a QImage as a HEIC file through libheif. The picture is converted to 8-bit interleaved
// RGB, copied row by row into a libheif image plane, encoded with the HEVC encoder at lossy
// quality 95 with the requested orientation, optionally given a thumbnail, and written to the
// path. Each libheif object is held by a unique_ptr whose Deleter calls the matching libheif
// release function, so any early return frees everything made so far. Ok counts a heif_error as
// success only when its code is heif_error_Ok.
template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const { Free(p); }
};
using Context = std::unique_ptr<heif_context, Deleter<heif_context_free>>;
using Encoder = std::unique_ptr<heif_encoder, Deleter<heif_encoder_release>>;
using Image = std::unique_ptr<heif_image, Deleter<heif_image_release>>;
using Options = std::unique_ptr<heif_encoding_options, Deleter<heif_encoding_options_free>>;

bool Ok(heif_error error)
{
    return error.code == heif_error_Ok;
}

} // namespace

bool WriteHeic(const QImage& source, const std::string& path, int orientation, int thumbnail)
{
    // RGB888 stores three bytes per pixel with no alpha, matching heif_chroma_interleaved_RGB; any
    // transparency in the source is dropped.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    Context context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context
        || !Ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
        return false;
    // The encoder is wrapped only after the lookup succeeds, so a failed lookup returns with
    // nothing to release.
    const Encoder encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), 95);

    heif_image* rawImage = nullptr;
    if (!Ok(heif_image_create(
            rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage)))
        return false;
    const Image image(rawImage);
    if (!Ok(heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8)))
        return false;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Rows are copied one at a time because libheif's stride and Qt's 4-byte-aligned scanlines may
    // both exceed width * 3 bytes; for example, 224 pixels copy 672 bytes per row whatever either
    // stride is.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + static_cast<size_t>(y) * stride, rgb.constScanLine(y),
            static_cast<size_t>(rgb.width()) * 3);

    const Options options(heif_encoding_options_alloc());
    options->image_orientation = static_cast<heif_orientation>(orientation);
    heif_image_handle* primary = nullptr;
    if (!Ok(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &primary)))
        return false;
    // The primary handle stays alive until return because the thumbnail is attached to it.
    const std::unique_ptr<heif_image_handle, Deleter<heif_image_handle_release>> primaryHandle(primary);
    // The thumbnail is encoded from the same pixels and options, so it carries the same
    // orientation.
    if (thumbnail > 0
        && !Ok(heif_context_encode_thumbnail(
            context.get(), image.get(), primary, encoder.get(), options.get(), thumbnail, nullptr)))
        return false;
    return Ok(heif_context_write_to_file(context.get(), path.c_str()));
}

} // namespace slidecaster::testing
