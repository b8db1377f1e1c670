// Wireless bitmaps (type 0): one bit a pixel, 1 is white.
#include "codec/ByteReader.h"
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

namespace {

// A multi-byte integer: seven bits a byte, high bit set on all but the last; at most four bytes.
bool MultiByte(ByteReader& in, uint32_t& value)
{
    value = 0;
    // Builds the value seven bits a byte, most significant group first, so bytes 0x81 0x00 give
    // 128. Four bytes that all carry the high bit count as failure.
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = in.U8();
        if (!in.Ok())
            return false;
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

void PutMultiByte(std::vector<uint8_t>& out, uint32_t value)
{
    // Splits the value into seven-bit groups lowest first, then writes them highest first with the
    // high bit on all but the last. 300 becomes 0x82 0x2C. A 32-bit value needs at most five
    // groups.
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n-- > 0)
        out.push_back(static_cast<uint8_t>(groups[n] | (n ? 0x80 : 0)));
}

} // namespace

bool DecodeWbmp(std::span<const uint8_t> data, RasterImage& image)
{
    ByteReader in(data);
    uint32_t kind = 0, width = 0, height = 0;
    if (!MultiByte(in, kind) || kind != 0)
        return false;
    // The fixed header byte must be zero.
    const uint8_t fixedHeader = in.U8();
    if (!in.Ok() || fixedHeader != 0 || !MultiByte(in, width) || !MultiByte(in, height))
        return false;
    if (!DimensionsAcceptable(width, height))
        return false;
    // Rows are padded to whole bytes, so width 10 takes 2 bytes a row.
    const uint64_t rowBytes = (uint64_t(width) + 7) / 8;
    if (rowBytes * height > in.Remaining())
        return false;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), 1, ImageType::Wbmp))
        return false;
    // Index 0 is black and index 1 is white.
    image.SetPaletteColor(0, { 0, 0, 0, 255 });
    image.SetPaletteColor(1, { 255, 255, 255, 255 });
    for (uint32_t row = 0; row < height; ++row) {
        auto line = in.Bytes(static_cast<size_t>(rowBytes));
        // File rows run top first and fill image rows from height - 1 downwards.
        std::copy(line.begin(), line.end(), image.Row(static_cast<int>(height - 1 - row)));
    }
    return in.Ok();
}

bool EncodeWbmp(const RasterImage& image, std::vector<uint8_t>& out)
{
    const int width = image.Width(), height = image.Height();
    out.clear();
    PutMultiByte(out, 0);
    out.push_back(0);
    PutMultiByte(out, static_cast<uint32_t>(width));
    PutMultiByte(out, static_cast<uint32_t>(height));
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    // Image rows are written from height - 1 down, so the file starts with the top row.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> line(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            // Pixels with luminance of 128 or more become white, packed most significant bit
            // first: x 9 sets 0x40 in byte 1.
            if (Luminance(image.GetPixelColor(x, y)) >= 128)
                line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return true;
}

} // namespace slidecaster::formats
