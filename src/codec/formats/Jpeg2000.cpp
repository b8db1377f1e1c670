// JPEG 2000 files (JP2) and bare code streams (J2K) through OpenJPEG; written losslessly.
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <cstring>
#include <memory>
#include <openjpeg.h>

namespace slidecaster::formats {

namespace {

// Backs both directions of an OpenJPEG stream: input when decoding, output when encoding, with one
// shared position.
struct MemoryStream {
    std::span<const uint8_t> input;
    std::vector<uint8_t>* output = nullptr;
    uint64_t position = 0;
};

OPJ_SIZE_T Read(void* target, OPJ_SIZE_T length, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    // At the end of the data, (OPJ_SIZE_T)-1 tells OpenJPEG that the stream is exhausted.
    if (s->position >= s->input.size())
        return static_cast<OPJ_SIZE_T>(-1);
    const auto count = std::min<uint64_t>(length, s->input.size() - s->position);
    std::memcpy(target, s->input.data() + s->position, count);
    s->position += count;
    return count;
}

OPJ_SIZE_T Write(void* source, OPJ_SIZE_T length, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    // The vector grows to cover each write. Because the position can be moved back by Seek,
    // earlier bytes can also be overwritten.
    if (s->position + length > s->output->size())
        s->output->resize(s->position + length);
    std::memcpy(s->output->data() + s->position, source, length);
    s->position += length;
    return length;
}

uint64_t Limit(const MemoryStream* s)
{
    // A writing stream may move anywhere ahead, while a reading stream may not move past the last
    // input byte.
    return s->output ? UINT64_MAX : s->input.size();
}

OPJ_OFF_T Skip(OPJ_OFF_T count, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    // A backward skip past the start fails and leaves the position unchanged. So does a forward
    // skip past Limit.
    if (count < 0 && static_cast<uint64_t>(-count) > s->position)
        return -1;
    const uint64_t target = s->position + count;
    if (target > Limit(s))
        return -1;
    s->position = target;
    return count;
}

OPJ_BOOL Seek(OPJ_OFF_T position, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (position < 0 || static_cast<uint64_t>(position) > Limit(s))
        return OPJ_FALSE;
    s->position = static_cast<uint64_t>(position);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) { }

struct StreamFree {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct CodecFree {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct ImageFree {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using Stream = std::unique_ptr<opj_stream_t, StreamFree>;
using Codec = std::unique_ptr<opj_codec_t, CodecFree>;
using Image = std::unique_ptr<opj_image_t, ImageFree>;

Stream MakeStream(MemoryStream& memory, bool input)
{
    Stream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE));
    if (!stream)
        return nullptr;
    // No free function is given, since the MemoryStream belongs to the caller and must outlive the
    // stream.
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    if (input) {
        // The total input length lets OpenJPEG know how much data there is to read.
        opj_stream_set_user_data_length(stream.get(), memory.input.size());
        opj_stream_set_read_function(stream.get(), Read);
    } else {
        opj_stream_set_write_function(stream.get(), Write);
    }
    opj_stream_set_skip_function(stream.get(), Skip);
    opj_stream_set_seek_function(stream.get(), Seek);
    return stream;
}

void Silence(opj_codec_t* codec)
{
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
}

} // namespace

bool DecodeJpeg2000(std::span<const uint8_t> data, RasterImage& image)
{
    static constexpr uint8_t codeStream[4] = { 0xFF, 0x4F, 0xFF, 0x51 };
    // A JP2 file opens with its 12-byte signature box. A bare code stream opens with the SOC
    // marker followed by SIZ.
    static constexpr uint8_t jp2[12] = { 0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A };
    OPJ_CODEC_FORMAT format;
    if (data.size() >= 12 && std::equal(jp2, jp2 + 12, data.begin()))
        format = OPJ_CODEC_JP2;
    else if (data.size() >= 4 && std::equal(codeStream, codeStream + 4, data.begin()))
        format = OPJ_CODEC_J2K;
    else
        return false;
    // Declared before the stream and codec, so it is destroyed after both of them.
    MemoryStream memory { data, nullptr, 0 };
    Stream stream = MakeStream(memory, true);
    Codec codec(opj_create_decompress(format));
    if (!stream || !codec)
        return false;
    Silence(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return false;
    opj_image_t* raw = nullptr;
    const bool header = opj_read_header(stream.get(), codec.get(), &raw);
    Image picture(raw);
    // Pictures with no components or an empty area are rejected.
    if (!header || !picture || picture->numcomps == 0 || picture->x1 <= picture->x0
        || picture->y1 <= picture->y0)
        return false;
    // The area is checked against the limits before opj_decode allocates and fills the component
    // planes.
    if (!DimensionsAcceptable(int64_t(picture->x1) - picture->x0, int64_t(picture->y1) - picture->y0))
        return false;
    if (!opj_decode(codec.get(), stream.get(), picture.get())
        || !opj_end_decompress(codec.get(), stream.get()))
        return false;

    const opj_image_comp_t& first = picture->comps[0];
    // The raster takes its size from component 0. Other components may be subsampled and are
    // stretched to match in sample.
    const int width = static_cast<int>(first.w), height = static_cast<int>(first.h);
    // Three or more components are read as RGB, and one or two as grey.
    const int colourComponents = picture->numcomps >= 3 ? 3 : 1;
    int alphaComponent = -1;
    for (OPJ_UINT32 c = colourComponents; c < picture->numcomps; ++c) {
        // The first component after the colour ones becomes alpha if it is flagged as alpha. With
        // 2 or 4 components in total, it becomes alpha even without the flag.
        if (picture->comps[c].alpha || (picture->numcomps == 4 || picture->numcomps == 2)) {
            alphaComponent = static_cast<int>(c);
            break;
        }
    }
    for (OPJ_UINT32 c = 0; c < picture->numcomps; ++c) {
        const opj_image_comp_t& comp = picture->comps[c];
        // Precision is limited to 1 to 31 bits, which keeps the shifts inside int64_t and the
        // divisor in sample at least 1.
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > 31)
            return false;
    }
    if (!image.Create(width, height, colourComponents == 3 ? 24 : 8, ImageType::Jp2))
        return false;
    if (alphaComponent >= 0)
        image.AlphaCreate();
    // Component value at picture position (x, y) (top-down), scaled to 8 bits.
    auto sample = [&](int index, int x, int y) {
        const opj_image_comp_t& comp = picture->comps[index];
        // Nearest-sample mapping: with width 100 and comp.w 50, x = 99 reads column 99*50/100 =
        // 49.
        const uint64_t cx = std::min<uint64_t>(uint64_t(x) * comp.w / width, comp.w - 1);
        const uint64_t cy = std::min<uint64_t>(uint64_t(y) * comp.h / height, comp.h - 1);
        int64_t v = comp.data[cy * comp.w + cx];
        if (comp.sgnd)
            v += int64_t(1) << (comp.prec - 1);
        const int64_t maximum = (int64_t(1) << comp.prec) - 1;
        v = std::clamp<int64_t>(v, 0, maximum);
        // Scaled to 0..255: a 12-bit 4095 gives 255, and 2048 gives 2048*255/4095 = 127.
        return static_cast<uint8_t>(v * 255 / maximum);
    };
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        uint8_t* out = image.Row(y);
        for (int x = 0; x < width; ++x) {
            if (colourComponents == 3) {
                // Component 0 is red, but the raster stores blue, green, red.
                out[3 * x + 2] = sample(0, x, row);
                out[3 * x + 1] = sample(1, x, row);
                out[3 * x] = sample(2, x, row);
            } else {
                out[x] = sample(0, x, row);
            }
            if (alphaComponent >= 0)
                image.AlphaSet(x, y, sample(alphaComponent, x, row));
        }
    }
    return true;
}

bool EncodeJpeg2000(const RasterImage& image, bool codeStream, std::vector<uint8_t>& out)
{
    const int width = image.Width(), height = image.Height();
    // A grey palette is written as one component only when there is no alpha. With alpha, the
    // picture is written as RGBA.
    const bool grey = image.Bpp() <= 8 && image.IsGrayPalette() && !image.HasAlpha();
    const bool alpha = image.HasAlpha();
    const int count = grey ? 1 : alpha ? 4 : 3;
    // Four slots cover the largest case; only the first count slots are used.
    opj_image_cmptparm_t components[4];
    std::memset(components, 0, sizeof components);
    for (int c = 0; c < count; ++c) {
        components[c].dx = components[c].dy = 1;
        components[c].w = static_cast<OPJ_UINT32>(width);
        components[c].h = static_cast<OPJ_UINT32>(height);
        components[c].prec = 8;
        components[c].sgnd = 0;
    }
    Image picture(opj_image_create(
        static_cast<OPJ_UINT32>(count), components, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
    if (!picture)
        return false;
    picture->x0 = picture->y0 = 0;
    picture->x1 = static_cast<OPJ_UINT32>(width);
    picture->y1 = static_cast<OPJ_UINT32>(height);
    if (alpha)
        picture->comps[3].alpha = 1;
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const PixelColor c = image.GetPixelColor(x, y);
            // Component planes are laid out top-down, row by row.
            const size_t i = static_cast<size_t>(row) * width + x;
            if (grey) {
                picture->comps[0].data[i] = c.green;
                continue;
            }
            picture->comps[0].data[i] = c.red;
            picture->comps[1].data[i] = c.green;
            picture->comps[2].data[i] = c.blue;
            if (alpha)
                picture->comps[3].data[i] = c.alpha;
        }
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // One layer with no target rate, together with the reversible wavelet below, keeps every
    // sample exact.
    parameters.tcp_rates[0] = 0; // lossless
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    // The multiple-component colour transform applies only to three or more components.
    parameters.tcp_mct = count >= 3 ? 1 : 0;
    // Small pictures cannot take the default number of resolution levels.
    int levels = 1;
    // Counts levels while 2^levels still fits in the shorter side, up to 6. A shorter side of 20
    // gives 5, a side of 1 gives 1, and 64 or more gives 6.
    while (levels < 6 && (1 << levels) <= std::min(width, height))
        ++levels;
    parameters.numresolution = levels;

    std::vector<uint8_t> file;
    MemoryStream memory { {}, &file, 0 };
    // codeStream selects a bare J2K stream; otherwise the output is wrapped in a JP2 file.
    Codec codec(opj_create_compress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
    if (!codec)
        return false;
    Silence(codec.get());
    if (!opj_setup_encoder(codec.get(), &parameters, picture.get()))
        return false;
    {
        // The stream lives only in this scope, so it is destroyed before file, which it writes
        // into, is moved to out.
        Stream stream = MakeStream(memory, false);
        if (!stream || !opj_start_compress(codec.get(), picture.get(), stream.get())
            || !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
            return false;
    }
    out = std::move(file);
    return true;
}

} // namespace slidecaster::formats
