// GIF through giflib: the first picture of the file, with its transparent index; true-colour
// pictures are written with their own colours when there are at most 256, a colour cube otherwise.
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <gif_lib.h>
#include <memory>
#include <unordered_map>

namespace slidecaster::formats {

namespace {

// A read cursor over the input that giflib hands back through UserData.
struct MemoryInput {
    std::span<const uint8_t> data;
    size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* target, int length)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    // Reads are clamped to what remains; a negative length reads nothing, and a short count
    // signals the end of the data.
    const size_t count = std::min<size_t>(length < 0 ? 0 : length, input->data.size() - input->position);
    std::copy_n(input->data.data() + input->position, count, target);
    input->position += count;
    return static_cast<int>(count);
}

int WriteToMemory(GifFileType* gif, const GifByteType* source, int length)
{
    auto* output = static_cast<std::vector<uint8_t>*>(gif->UserData);
    // Every byte is appended, so the full length is always reported.
    output->insert(output->end(), source, source + length);
    return length;
}

// unique_ptr deleters; the close error code is discarded.
struct DecoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

struct EncoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// A 6 x 7 x 6 colour cube (252 entries) for pictures with more than 256 colours.
int CubeIndex(PixelColor c)
{
    // Red weighs 42, green 6 and blue 1: white gives 5×42 + 6×6 + 5 = 251, the last cube entry.
    return (c.red * 6 / 256) * 42 + (c.green * 7 / 256) * 6 + c.blue * 6 / 256;
}

} // namespace

bool DecodeGif(std::span<const uint8_t> data, RasterImage& image)
{
    MemoryInput input { data, 0 };
    int error = 0;
    std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif)
        return false;
    int transparent = -1;
    // Walks records until the first image; a terminator seen before any image means the file holds
    // no picture.
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return false;
        if (record == TERMINATE_RECORD_TYPE)
            return false; // no picture
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return false;
            // A graphics control block of at least 4 bytes whose first flag bit is set names the
            // transparent index in its fourth byte; a later one overrides it.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
                transparent = block[4];
            // Sub-blocks must be drained before the next record type can be read.
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return false;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return false;
        const GifImageDesc& desc = gif->Image;
        const int width = desc.Width, height = desc.Height;
        // An LZW code (12 bits at most) stands for at most 4096 pixels.
        if (!DimensionsAcceptable(width, height)
            || uint64_t(width) * height > uint64_t(data.size() - input.position) * 4096)
            return false;
        if (!image.Create(width, height, 8, ImageType::Gif))
            return false;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (map && map->Colors) {
            for (int i = 0; i < map->ColorCount && i < 256; ++i) {
                const GifColorType& c = map->Colors[i];
                // Entries are written blue, green, red, alpha; at most 256 are taken.
                image.SetPaletteColor(i, { c.Blue, c.Green, c.Red, 255 });
            }
        }
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        auto readRow = [&](int row) {
            if (DGifGetLine(gif.get(), line.data(), width) == GIF_ERROR)
                return false;
            // GIF rows are top-down while raster rows are bottom-up, hence the flip.
            std::copy(line.begin(), line.end(), image.Row(height - 1 - row));
            return true;
        };
        if (desc.Interlace) {
            // Pass one reads rows 0, 8, 16 and so on, pass two rows 4, 12, and so on, pass three
            // every fourth row from 2, pass four every odd row.
            static constexpr int start[4] = { 0, 4, 2, 1 }, step[4] = { 8, 8, 4, 2 };
            for (int pass = 0; pass < 4; ++pass)
                for (int row = start[pass]; row < height; row += step[pass])
                    if (!readRow(row))
                        return false;
        } else {
            for (int row = 0; row < height; ++row)
                if (!readRow(row))
                    return false;
        }
        if (transparent >= 0) {
            image.SetTransIndex(transparent);
            image.SetTransColor(image.Palette()[transparent]);
        }
        return true;
    }
}

bool EncodeGif(const RasterImage& image, std::vector<uint8_t>& out)
{
    const int width = image.Width(), height = image.Height();
    // GIF stores width and height in 16 bits.
    if (width > 0xFFFF || height > 0xFFFF)
        return false;
    // Indices top-down, a 256-entry palette and the transparent index.
    std::vector<GifPixelType> indices(static_cast<size_t>(width) * height);
    std::vector<PixelColor> palette(256, PixelColor { 0, 0, 0, 255 });
    int transparent = -1;
    const bool paletted = image.Bpp() <= 8 && !image.HasAlpha();
    if (paletted) {
        std::copy(image.Palette().begin(), image.Palette().end(), palette.begin());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                indices[static_cast<size_t>(height - 1 - y) * width + x] = image.GetPixelIndex(x, y);
        // A transparent index outside the palette is dropped.
        transparent = image.TransIndex() < image.PaletteSize() ? image.TransIndex() : -1;
    } else {
        // Exact colours when they fit in 255 entries (the last one is kept for transparency).
        std::unordered_map<uint32_t, int> exact;
        bool fits = true;
        for (int y = 0; y < height && fits; ++y) {
            for (int x = 0; x < width && fits; ++x) {
                const PixelColor c = image.GetPixelColor(x, y);
                if (image.IsTransparent(x, y) || c.alpha < 128)
                    continue;
                const uint32_t key = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
                // The 256th distinct colour sets fits to false and ends the scan; index 255 stays
                // free for transparency.
                if (exact.size() < 255)
                    exact.emplace(key, static_cast<int>(exact.size()));
                else
                    fits = exact.contains(key);
            }
        }
        if (fits) {
            for (const auto& [key, index] : exact)
                palette[index] = { static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                    static_cast<uint8_t>(key >> 16), 255 };
        } else {
            // Entry i holds blue i % 6, green i / 6 % 7 and red i / 42, the same layout CubeIndex
            // computes.
            for (int i = 0; i < 252; ++i)
                palette[i]
                    = { static_cast<uint8_t>((i % 6) * 255 / 5), static_cast<uint8_t>((i / 6 % 7) * 255 / 6),
                          static_cast<uint8_t>((i / 42) * 255 / 5), 255 };
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const PixelColor c = image.GetPixelColor(x, y);
                int index;
                // Pixels with alpha below 128 are transparent and all share index 255.
                if (image.IsTransparent(x, y) || c.alpha < 128) {
                    index = 255;
                    transparent = 255;
                } else if (fits) {
                    // at() cannot fail here, since every opaque colour was entered while fits
                    // stayed true.
                    index = exact.at(uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
                } else {
                    index = CubeIndex(c);
                }
                indices[static_cast<size_t>(height - 1 - y) * width + x] = static_cast<GifPixelType>(index);
            }
        }
    }
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = { palette[i].red, palette[i].green, palette[i].blue };
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, colours.data()));
    if (!map)
        return false;

    std::vector<uint8_t> file;
    int error = 0;
    GifFileType* raw = EGifOpen(&file, WriteToMemory, &error);
    if (!raw)
        return false;
    std::unique_ptr<GifFileType, EncoderCloser> gif(raw);
    // Asks for the GIF89 version, which the graphics control extension needs.
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR)
        return false;
    if (transparent >= 0) {
        // Flag 1 marks a transparent index, with no delay and no disposal.
        const GifByteType control[4] = { 1, 0, 0, static_cast<GifByteType>(transparent) };
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR)
            return false;
    }
    if (EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR)
        return false;
    for (int row = 0; row < height; ++row) {
        if (EGifPutLine(gif.get(), indices.data() + static_cast<size_t>(row) * width, width) == GIF_ERROR)
            return false;
    }
    // The handle is released because EGifCloseFile frees it; the trailer is written only on close,
    // so out is replaced only once the whole file exists.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR)
        return false;
    out = std::move(file);
    return true;
}

} // namespace slidecaster::formats
