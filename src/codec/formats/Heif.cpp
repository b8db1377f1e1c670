// HEIF/HEIC pictures through libheif: the primary image, upright by its irot/imir boxes, 8 bits a
// channel. The size is checked against the decode limits before any pixel is decoded.
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <algorithm>
#include <cstdlib>
#include <libheif/heif.h>
#include <memory>

namespace slidecaster::formats {

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;

// The primary image's handle; null when the container is damaged or has no image.
Handle PrimaryImage(heif_context* context)
{
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        return nullptr;
    return Handle(handle);
}

bool SizeAcceptable(const heif_image_handle* handle)
{
    return DimensionsAcceptable(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// The container read from a file; the coded pictures stay on disk until a handle is decoded.
Context OpenFile(const std::filesystem::path& file)
{
    Context context(heif_context_alloc());
    if (!context || heif_context_read_from_file(context.get(), file.c_str(), nullptr).code != heif_error_Ok)
        return nullptr;
    return context;
}

// Decodes an image handle upright to 8-bit BGR (and alpha when it has one).
bool DecodeHandle(const heif_image_handle* handle, RasterImage& image)
{
    if (!SizeAcceptable(handle))
        return false;
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    if (!options)
        return false;
    options->convert_hdr_to_8bit = 1; // 10-bit phone photos come out at 8 bits a channel
    heif_image* decodedImage = nullptr;
    if (heif_decode_image(handle, &decodedImage, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code
        != heif_error_Ok)
        return false;
    const Image decoded(decodedImage);

    // The decoded size is what counts: transformations and grids may differ from the header.
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    const int channels = alpha ? 4 : 3;
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    if (!pixels || heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved) != 8
        || stride < 0 || static_cast<int64_t>(stride) < static_cast<int64_t>(width) * channels)
        return false;
    if (!image.Create(width, height, 24, ImageType::Heif))
        return false;
    if (alpha)
        image.AlphaCreate();
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uint8_t* out = image.Row(height - 1 - y);
        uint8_t* outAlpha = alpha ? image.AlphaRow(height - 1 - y) : nullptr;
        for (int x = 0; x < width; ++x, in += channels) {
            out[3 * x] = in[2];
            out[3 * x + 1] = in[1];
            out[3 * x + 2] = in[0];
            if (outAlpha)
                outAlpha[x] = in[3];
        }
    }
    return true;
}

} // namespace

bool ReadHeifSize(const std::filesystem::path& file, int& width, int& height)
{
    const Context context = OpenFile(file);
    const Handle handle = context ? PrimaryImage(context.get()) : nullptr;
    if (!handle)
        return false;
    width = heif_image_handle_get_width(handle.get());
    height = heif_image_handle_get_height(handle.get());
    return width > 0 && height > 0;
}

bool DecodeHeif(std::span<const uint8_t> data, RasterImage& image)
{
    Context context(heif_context_alloc());
    if (!context
        || heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr).code
            != heif_error_Ok)
        return false;
    const Handle handle = PrimaryImage(context.get());
    return handle && DecodeHandle(handle.get(), image);
}

bool DecodeHeifThumbnail(const std::filesystem::path& file, int minWidth, int minHeight, RasterImage& image)
{
    const Context context = OpenFile(file);
    const Handle primary = context ? PrimaryImage(context.get()) : nullptr;
    if (!primary)
        return false;
    const int64_t width = heif_image_handle_get_width(primary.get());
    const int64_t height = heif_image_handle_get_height(primary.get());
    // Phones store one or two; a hostile file may claim any number.
    constexpr int kMaxThumbnails = 8;
    heif_item_id ids[kMaxThumbnails] {};
    const int count = heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids, kMaxThumbnails);
    Handle best;
    int64_t bestArea = 0;
    for (int i = 0; i < std::min(count, kMaxThumbnails); ++i) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary.get(), ids[i], &raw).code != heif_error_Ok)
            continue;
        Handle thumbnail(raw);
        const int64_t w = heif_image_handle_get_width(thumbnail.get());
        const int64_t h = heif_image_handle_get_height(thumbnail.get());
        // The same shape within a pixel's rounding: a thumbnail stored without the picture's turn is
        // refused rather than shown sideways.
        const bool sameShape = std::abs(w * height - h * width) <= std::max(width, height);
        if (w < minWidth || h < minHeight || !sameShape || (best && w * h >= bestArea))
            continue;
        best = std::move(thumbnail);
        bestArea = w * h;
    }
    return best && DecodeHandle(best.get(), image);
}

} // namespace slidecaster::formats
