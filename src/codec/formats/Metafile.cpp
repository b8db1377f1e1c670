// Windows metafiles: WMF rendered through libwmf's GD device, EMF by our own record player.
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <cmath>
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <memory>

namespace slidecaster::formats {

namespace {

// Rendering resolution of the metafile's own size, and the longest side we render.
constexpr double kDotsPerInch = 96.0;
constexpr unsigned kMaxSide = 4096;

int CollectPng(void* context, char* buffer, int length)
{
    if (length <= 0)
        return 0;
    auto* png = static_cast<std::vector<uint8_t>*>(context);
    png->insert(png->end(), buffer, buffer + length);
    return length;
}

struct ApiDestroy {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

bool IsWmf(std::span<const uint8_t> data)
{
    if (data.size() < 18)
        return false;
    const bool placeable = data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A;
    const bool plain = (data[0] == 1 || data[0] == 2) && data[1] == 0 && data[2] == 9 && data[3] == 0;
    return placeable || plain;
}

} // namespace

bool DecodeMetafile(std::span<const uint8_t> data, RasterImage& image)
{
    if (IsEmf(data))
        return DecodeEmf(data, image);
    if (!IsWmf(data))
        return false;
    wmfAPI_Options options {};
    options.function = wmf_gd_function;
    const unsigned long flags
        = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* raw = nullptr;
    const wmf_error_t created = wmf_api_create(&raw, flags, &options);
    std::unique_ptr<wmfAPI, ApiDestroy> api(raw);
    if (created != wmf_E_None || !api)
        return false;
    // libwmf reads through a non-const pointer; it gets its own copy.
    std::vector<unsigned char> copy(data.begin(), data.end());
    if (wmf_mem_open(api.get(), copy.data(), static_cast<long>(copy.size())) != wmf_E_None)
        return false;
    wmfD_Rect box {};
    if (wmf_scan(api.get(), 0, &box) != wmf_E_None)
        return false;
    unsigned width = 0, height = 0;
    if (wmf_display_size(api.get(), &width, &height, kDotsPerInch, kDotsPerInch) != wmf_E_None || width == 0
        || height == 0)
        return false;
    if (width > kMaxSide || height > kMaxSide) {
        const double scale = static_cast<double>(kMaxSide) / std::max(width, height);
        width = std::max(1u, static_cast<unsigned>(width * scale));
        height = std::max(1u, static_cast<unsigned>(height * scale));
    }
    if (!DimensionsAcceptable(width, height))
        return false;
    // The GD device hands its picture out as a PNG through a sink; its raw image mode would leak the
    // image (libwmf exports no way to free it).
    std::vector<uint8_t> png;
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    device->type = wmf_gd_png;
    device->width = width;
    device->height = height;
    device->bbox = box;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = CollectPng;
    if (wmf_play(api.get(), 0, &box) != wmf_E_None || png.empty())
        return false;
    if (!DecodePng(png, image))
        return false;
    // Drop an alpha plane that is opaque everywhere.
    if (image.HasAlpha()) {
        bool opaque = true;
        for (int y = 0; y < image.Height() && opaque; ++y)
            for (int x = 0; x < image.Width() && opaque; ++x)
                opaque = image.AlphaRow(y)[x] == 255;
        if (opaque)
            image.AlphaDelete();
    }
    return true;
}

} // namespace slidecaster::formats
