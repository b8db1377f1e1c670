// PCX files: 1-bit, 4-bit planar or packed, 8-bit with a trailing palette, 24 and 32 bits in planes.
#include "codec/ByteReader.h"
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodePcx(std::span<const uint8_t> data, RasterImage& image)
{
    ByteReader in(data);
    const uint8_t manufacturer = in.U8();
    const uint8_t version = in.U8();
    const uint8_t encoding = in.U8();
    const uint8_t bitsPerPixel = in.U8();
    const uint16_t xMin = in.U16le(), yMin = in.U16le(), xMax = in.U16le(), yMax = in.U16le();
    in.Skip(4); // resolution
    auto headerPalette = in.Bytes(48);
    in.U8();
    const uint8_t planes = in.U8();
    const uint16_t bytesPerLine = in.U16le();
    // Pixel data always starts at offset 128, after the fixed header. Encoding 0 means raw bytes
    // and 1 means run-length encoding.
    if (!in.Ok() || manufacturer != 0x0A || encoding > 1 || !in.Seek(128) || xMax < xMin || yMax < yMin)
        return false;
    // Bounds are inclusive: xMin 0 and xMax 639 give a width of 640.
    const int width = xMax - xMin + 1, height = yMax - yMin + 1;
    if (!DimensionsAcceptable(width, height))
        return false;
    int bpp = 0;
    // Packed 2- and 4-bit pixels and 1-bit planes are all held as 4-bit indices. Three or four
    // 8-bit planes become 24 bits, and a fourth plane becomes alpha.
    if (planes == 1 && (bitsPerPixel == 1 || bitsPerPixel == 8))
        bpp = bitsPerPixel;
    else if (planes == 1 && (bitsPerPixel == 2 || bitsPerPixel == 4))
        bpp = 4;
    else if (bitsPerPixel == 1 && planes >= 2 && planes <= 4)
        bpp = 4;
    else if (bitsPerPixel == 8 && (planes == 3 || planes == 4))
        bpp = 24;
    else
        return false;
    // Lines hold the pixels rounded up to an even count of bytes; more slack than that is a lie.
    const uint64_t pixelBytes = (uint64_t(width) * bitsPerPixel + 7) / 8;
    // Bytes per plane line: a width of 13 at 1 bit needs (13+7)/8 = 2 bytes.
    if (bytesPerLine < pixelBytes || bytesPerLine > pixelBytes + 64)
        return false;
    const uint64_t lineBytes = uint64_t(bytesPerLine) * planes;
    const uint64_t total = lineBytes * height;
    // One run byte pair stands for at most 63 bytes.
    if (encoding == 1 ? total > uint64_t(in.Remaining()) * 63 : total > in.Remaining())
        return false;

    std::vector<uint8_t> lines(static_cast<size_t>(total));
    // Runs may cross line and plane boundaries. Bytes left over from the last run are dropped, and
    // a count byte of 0xC0 writes nothing.
    for (size_t i = 0; i < lines.size();) {
        uint8_t b = in.U8();
        size_t count = 1;
        if (encoding == 1 && (b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            b = in.U8();
        }
        // Input that runs out before every line is filled fails the decode.
        if (!in.Ok())
            return false;
        for (; count > 0 && i < lines.size(); --count)
            lines[i++] = b;
    }

    if (!image.Create(width, height, bpp, ImageType::Pcx))
        return false;
    if (bpp == 8) {
        // The 256-colour palette: 0x0C and 768 bytes at the very end; grey when missing.
        // Version 5 files always carry it: without it the file was cut short.
        if (data.size() >= 769 + 128 && data[data.size() - 769] == 0x0C) {
            const uint8_t* p = data.data() + data.size() - 768;
            for (int i = 0; i < 256; ++i)
                image.SetPaletteColor(i, { p[3 * i + 2], p[3 * i + 1], p[3 * i], 255 });
        } else if (version >= 5) {
            return false;
        }
    } else if (bpp == 1) {
        image.SetPaletteColor(0, { 0, 0, 0, 255 });
        image.SetPaletteColor(1, { 255, 255, 255, 255 });
    } else if (bpp == 4) {
        // Packed 2-bit pictures also take their colours from the 16-entry header palette.
        for (int i = 0; i < 16; ++i) {
            const uint8_t* p = headerPalette.data() + 3 * i;
            image.SetPaletteColor(i, { p[2], p[1], p[0], 255 });
        }
    }
    if (planes == 4 && bpp == 24)
        image.AlphaCreate();
    for (int row = 0; row < height; ++row) {
        const uint8_t* line = lines.data() + row * lineBytes;
        const int y = height - 1 - row;
        uint8_t* out = image.Row(y);
        for (int x = 0; x < width; ++x) {
            if (bpp == 24) {
                // Each line holds the red, green and blue planes one after another, each
                // bytesPerLine long.
                out[3 * x + 2] = line[x];
                out[3 * x + 1] = line[bytesPerLine + x];
                out[3 * x] = line[2 * bytesPerLine + x];
                if (planes == 4)
                    image.AlphaSet(x, y, line[3 * bytesPerLine + x]);
            } else if (planes > 1) {
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((line[p * bytesPerLine + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
                image.SetPixelIndex(x, y, static_cast<uint8_t>(index));
            } else if (bitsPerPixel == 2) {
                // Four pixels per byte, leftmost in the high bits: x = 5 reads byte 1 shifted
                // right by 4.
                image.SetPixelIndex(x, y, static_cast<uint8_t>((line[x >> 2] >> (6 - 2 * (x & 3))) & 3));
            } else if (bitsPerPixel == 4) {
                image.SetPixelIndex(
                    x, y, static_cast<uint8_t>((x & 1) ? line[x >> 1] & 0x0F : line[x >> 1] >> 4));
            } else if (bitsPerPixel == 1) {
                image.SetPixelIndex(x, y, static_cast<uint8_t>((line[x >> 3] >> (7 - (x & 7))) & 1));
            } else {
                out[x] = line[x];
            }
        }
    }
    return true;
}

namespace {

// Run-length encodes one plane line.
void PutLine(std::vector<uint8_t>& out, const uint8_t* line, size_t length)
{
    for (size_t i = 0; i < length;) {
        size_t run = 1;
        while (i + run < length && run < 63 && line[i + run] == line[i])
            ++run;
        // A lone byte with its top two bits set would be read as a count, so it is written as a
        // run of one: 0xC5 becomes C1 C5.
        if (run > 1 || (line[i] & 0xC0) == 0xC0)
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

} // namespace

bool EncodePcx(const RasterImage& image, std::vector<uint8_t>& out)
{
    const int width = image.Width(), height = image.Height();
    // The header stores each bound in 16 bits.
    if (width > 0xFFFF || height > 0xFFFF)
        return false;
    const bool mapped = image.Bpp() <= 8;
    const int planes = mapped ? 1 : 3;
    // Lines are padded to an even byte count: a width of 5 gives 6.
    const int bytesPerLine = (width + 1) & ~1;
    out.assign(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    auto put16 = [&](size_t at, unsigned v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // xMin and yMin stay 0 from the zero fill, so the maximum bounds are the size minus one.
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    out[65] = static_cast<uint8_t>(planes);
    put16(66, bytesPerLine);
    put16(68, 1);
    // Padding bytes past the width are never written, so they stay 0.
    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine) * planes, 0);
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            if (mapped) {
                // Paletted pictures of every depth are written as one 8-bit index per pixel.
                line[x] = image.GetPixelIndex(x, y);
                continue;
            }
            const uint8_t* p = image.Row(y) + 3 * x;
            line[x] = p[2];
            line[bytesPerLine + x] = p[1];
            line[2 * bytesPerLine + x] = p[0];
        }
        for (int p = 0; p < planes; ++p)
            PutLine(out, line.data() + p * bytesPerLine, bytesPerLine);
    }
    if (mapped) {
        // The 256-colour trailer the decoder looks for is 0x0C followed by 768 bytes in red,
        // green, blue order. Entries past the palette size are written black.
        out.push_back(0x0C);
        for (int i = 0; i < 256; ++i) {
            const PixelColor c = i < image.PaletteSize() ? image.Palette()[i] : PixelColor {};
            out.push_back(c.red);
            out.push_back(c.green);
            out.push_back(c.blue);
        }
    }
    return true;
}

} // namespace slidecaster::formats
