// Sun raster files: 1, 8, 24 and 32 bits, standard, RGB-order or byte-encoded (run-length) data.
#include "codec/ByteReader.h"
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

namespace {

constexpr uint32_t kMagic = 0x59A66A95;
enum SunType : uint32_t { Old = 0, Standard = 1, ByteEncoded = 2, RgbFormat = 3 };

} // namespace

bool DecodeSunRaster(std::span<const uint8_t> data, RasterImage& image)
{
    ByteReader in(data);
    // The header is eight big-endian 32-bit words, and in.Ok() is checked once after all of them
    // are read.
    const uint32_t magic = in.U32be();
    const uint32_t width = in.U32be(), height = in.U32be(), depth = in.U32be();
    in.U32be(); // data length, often 0
    const uint32_t type = in.U32be(), mapType = in.U32be(), mapLength = in.U32be();
    // Types Old through RgbFormat and map types 0 to 2 are accepted.
    if (!in.Ok() || magic != kMagic || type > RgbFormat || mapType > 2)
        return false;
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return false;
    if (!DimensionsAcceptable(width, height))
        return false;
    // The colour map lies between header and raster and is always read past, even when it goes
    // unused.
    auto map = in.Bytes(mapLength);
    if (!in.Ok())
        return false;
    // Rows pad to a multiple of 16 bits: width 5 at 8 bits takes 6 bytes, width 10 at 1 bit takes
    // 2 and width 3 at 24 bits takes 10.
    const uint64_t rowBytes = ((uint64_t(width) * depth + 15) / 16) * 2;
    // For run-length data, 86 output bytes per input byte bound the raster, so a short stream
    // cannot ask for a huge one.
    const uint64_t total = rowBytes * height;
    // A three-byte run stands for at most 256 bytes.
    if (type == ByteEncoded ? total > uint64_t(in.Remaining()) * 86 : total > in.Remaining())
        return false;
    std::vector<uint8_t> raster;
    if (type == ByteEncoded) {
        raster.resize(static_cast<size_t>(total));
        // 0x80 followed by n repeats the next byte n+1 times, 0x80 followed by 0 is a literal
        // 0x80, and any other byte stands for itself; 80 03 41 gives four 0x41, and runs past the
        // raster's end are cut off.
        for (size_t i = 0; i < raster.size();) {
            uint8_t b = in.U8();
            size_t count = 1;
            if (b == 0x80) {
                const uint8_t n = in.U8();
                if (n != 0) {
                    count = n + 1u;
                    b = in.U8();
                }
            }
            if (!in.Ok())
                return false;
            for (; count > 0 && i < raster.size(); --count)
                raster[i++] = b;
        }
    }
    // Uncompressed data is read in place after the map, and the size check above keeps every row
    // in range.
    const uint8_t* bits = type == ByteEncoded ? raster.data() : data.data() + in.Position();

    // 32-bit pixels drop their pad byte and become 24 bpp.
    const int bpp = depth == 1 ? 1 : depth == 8 ? 8 : 24;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), bpp, ImageType::SunRaster))
        return false;
    // Only map type 1, the planar RGB map, is used; with mapLength 768 there are 256 entries, with
    // red at map[i], green at map[256 + i] and blue at map[512 + i].
    const size_t entries = mapType == 1 ? mapLength / 3 : 0;
    if (entries > 0 && bpp <= 8) {
        for (size_t i = 0; i < entries && i < size_t(image.PaletteSize()); ++i)
            image.SetPaletteColor(
                static_cast<int>(i), { map[2 * entries + i], map[entries + i], map[i], 255 });
    } else if (bpp == 1) { // 1 is black
        image.SetPaletteColor(0, { 255, 255, 255, 255 });
        image.SetPaletteColor(1, { 0, 0, 0, 255 });
    }
    const bool rgbOrder = type == RgbFormat;
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* line = bits + row * rowBytes;
        uint8_t* out = image.Row(static_cast<int>(height - 1 - row));
        if (bpp <= 8) {
            // Mapped rows are copied as packed bytes, leaving the row padding behind.
            std::copy(line, line + (uint64_t(width) * depth + 7) / 8, out);
            continue;
        }
        const int step = depth == 32 ? 4 : 3;
        const int skip = depth == 32 ? 1 : 0; // the pad byte comes first
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = line + x * step + skip;
            // Standard pixels are already in the image's blue, green, red order, while RGB-type
            // pixels are reversed.
            out[3 * x] = rgbOrder ? p[2] : p[0];
            out[3 * x + 1] = p[1];
            out[3 * x + 2] = rgbOrder ? p[0] : p[2];
        }
    }
    return true;
}

bool EncodeSunRaster(const RasterImage& image, std::vector<uint8_t>& out)
{
    const int width = image.Width(), height = image.Height();
    // Every image of 8 bpp or less is written as 8-bit indices with its palette as the map; all
    // others are written at 24 bits, and the type is always Standard.
    const bool mapped = image.Bpp() <= 8;
    const int depth = mapped ? 8 : 24;
    const size_t rowBytes = ((static_cast<size_t>(width) * depth + 15) / 16) * 2;
    const uint32_t entries = mapped ? static_cast<uint32_t>(image.PaletteSize()) : 0;
    out.clear();
    PutU32be(out, kMagic);
    PutU32be(out, static_cast<uint32_t>(width));
    PutU32be(out, static_cast<uint32_t>(height));
    PutU32be(out, depth);
    PutU32be(out, static_cast<uint32_t>(rowBytes * height));
    PutU32be(out, Standard);
    PutU32be(out, mapped ? 1 : 0);
    PutU32be(out, entries * 3);
    // The map is written as planes: all reds, then all greens, then all blues.
    for (int channel = 2; channel >= 0 && mapped; --channel) {
        for (const PixelColor& c : image.Palette())
            out.push_back(channel == 2 ? c.red : channel == 1 ? c.green : c.blue);
    }
    // The line is allocated and zeroed once, and each row overwrites only its pixel bytes, so the
    // padding stays zero.
    std::vector<uint8_t> line(rowBytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            if (mapped) {
                line[x] = image.GetPixelIndex(x, y);
            } else {
                const uint8_t* p = image.Row(y) + 3 * x;
                std::copy(p, p + 3, line.begin() + 3 * x);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return true;
}

} // namespace slidecaster::formats
