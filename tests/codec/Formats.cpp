// Picture files: round trips per writable type, reader variants built byte by byte, and hostile files.
#include "codec/DecodeLimits.h"
#include "codec/RasterImage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace slidecaster;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits little-endian, low byte first, so 0x1234 becomes 34 12; any higher bits
// of v are lost in the casts.
void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Little-endian 32 bits as two halves, low half first, so 0x11223344 becomes 44 33 22 11.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Big-endian, high byte first. The Sun raster header, JPEG segment lengths and the MM byte order
// of EXIF use it.
void Put16be(Bytes& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void Put32be(Bytes& b, uint32_t v)
{
    Put16be(b, v >> 16);
    Put16be(b, v & 0xFFFF);
}
// Each value keeps only its low byte, so 0x1FF would be written as 0xFF. Callers pass byte
// literals, characters and small header fields.
void Append(Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
}

// The fields are given blue first, then green, red and alpha. So Rgb(255, 0, 0) equals the literal
// { 0, 0, 255, 255 } used for red elsewhere.
PixelColor Rgb(int r, int g, int b, int a = 255)
{
    return { static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r),
        static_cast<uint8_t>(a) };
}

// A true-colour test picture with distinct neighbours and, when asked, a varied alpha plane.
RasterImage Colourful(int width, int height, bool alpha)
{
    RasterImage image;
    EXPECT_TRUE(image.Create(width, height, 24));
    if (alpha)
        image.AlphaCreate();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Neighbours differ in every channel. For example (1, 2) gives red 37, green 106 and
            // blue 2 * 11 + 90 = 112.
            image.SetPixelColor(x, y, Rgb(x * 37 % 256, y * 53 % 256, (x * y * 11 + 90) % 256));
            if (alpha)
                image.AlphaSet(x, y, static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : (x * 40 + y * 7) % 256));
        }
    }
    return image;
}

// A smooth true-colour gradient, for lossy formats.
RasterImage Smooth(int width, int height)
{
    RasterImage image;
    EXPECT_TRUE(image.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelColor(x, y, Rgb(x * 6, y * 6, 128));
    return image;
}

// A palette picture whose palette is a run of distinct colours (or greys).
RasterImage Paletted(int width, int height, int bpp, bool grey)
{
    RasterImage image;
    EXPECT_TRUE(image.Create(width, height, bpp));
    for (int i = 0; i < image.PaletteSize(); ++i) {
        // With n palette entries, entry i gets i * 255 / (n - 1), so the first entry is 0 and the
        // last is 255. With two entries that gives black and white.
        const int v = i * 255 / (image.PaletteSize() - 1);
        image.SetPaletteColor(i, grey ? Rgb(v, v, v) : Rgb(v, 255 - v, (v * 7) % 256));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelIndex(x, y, static_cast<uint8_t>((x * 3 + y * 5) % image.PaletteSize()));
    return image;
}

// Same size and colours within `tolerance` per channel; alpha compared when `alpha` is set.
testing::AssertionResult SamePixels(
    const RasterImage& expected, const RasterImage& actual, int tolerance, bool alpha)
{
    // The empty case is checked before the size comparison, so a failed load reports as empty
    // rather than as a 0 x 0 size mismatch.
    if (!actual.IsValid())
        return testing::AssertionFailure() << "the image is empty";
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
        return testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height()
                                           << ", expected " << expected.Width() << "x" << expected.Height();
    for (int y = 0; y < expected.Height(); ++y) {
        for (int x = 0; x < expected.Width(); ++x) {
            const PixelColor e = expected.GetPixelColor(x, y), a = actual.GetPixelColor(x, y);
            // Each colour channel may differ by up to the tolerance. Alpha must match exactly, and
            // only when asked, so formats compared without alpha are not judged on it.
            const bool close = std::abs(e.blue - a.blue) <= tolerance
                && std::abs(e.green - a.green) <= tolerance && std::abs(e.red - a.red) <= tolerance
                && (!alpha || e.alpha == a.alpha);
            if (!close)
                return testing::AssertionFailure()
                    << "pixel (" << x << ", " << y << ") is " << int(a.red) << "," << int(a.green) << ","
                    << int(a.blue) << " alpha " << int(a.alpha) << ", expected " << int(e.red) << ","
                    << int(e.green) << "," << int(e.blue) << " alpha " << int(e.alpha);
        }
    }
    return testing::AssertionSuccess();
}

// A BMP file: 40-byte header, bit-field masks (when given), palette (0xRRGGBB), bits.
Bytes BmpFile(int32_t width, int32_t height, int bpp, uint32_t compression,
    const std::vector<uint32_t>& palette, const Bytes& bits, const std::vector<uint32_t>& masks = {})
{
    Bytes b;
    // The pixel offset is the 14-byte file header plus the 40-byte info header plus 4 bytes per
    // mask and per palette entry. A two-colour palette without masks gives 62.
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(masks.size() + palette.size());
    Append(b, { 'B', 'M' });
    Put32(b, offset + static_cast<uint32_t>(bits.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    // A negative height goes through as its two's complement. Height -2 marks rows stored
    // top-down.
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, compression);
    Put32(b, static_cast<uint32_t>(bits.size()));
    // This is 2835 pixels per metre, about 72 dpi, in both directions.
    Put32(b, 2835);
    Put32(b, 2835);
    // The colours-used count is the palette's own length. This lets a case carry only three
    // entries instead of 256.
    Put32(b, static_cast<uint32_t>(palette.size()));
    Put32(b, 0);
    // Masks sit between the header and the palette, as read with compression 3 (bit fields).
    for (uint32_t m : masks)
        Put32(b, m);
    // A 0xRRGGBB value written little-endian lands as blue, green, red and a zero byte, the BMP
    // palette entry order.
    for (uint32_t c : palette)
        Put32(b, c);
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes TgaFile(
    int kind, int mapLength, int mapBits, int width, int height, int depth, int descriptor, const Bytes& rest)
{
    Bytes b;
    // The ID length is 0. The colour-map type is 1 only when a map length is given. kind is the
    // image type: 2 true colour, 3 grey, 9 colour-mapped RLE and 10 true-colour RLE, in the cases
    // below.
    Append(b, { 0, mapLength ? 1 : 0, kind });
    Put16(b, 0);
    Put16(b, static_cast<unsigned>(mapLength));
    b.push_back(static_cast<uint8_t>(mapBits));
    // The x and y origins, both zero, are written as one 32-bit word.
    Put32(b, 0);
    Put16(b, static_cast<unsigned>(width));
    Put16(b, static_cast<unsigned>(height));
    // In the descriptor, bit 5 (0x20) puts row 0 at the top and the low bits count alpha bits.
    // This is why the 32-bit case passes 8.
    Append(b, { depth, descriptor });
    return Concat(b, rest);
}

Bytes PcxFile(int bitsPerPixel, int planes, int width, int height, int bytesPerLine,
    const Bytes& headerPalette, const Bytes& encoded)
{
    Bytes b(128, 0);
    // This writes the PCX manufacturer byte, version 5 and encoding 1 (RLE). Xmin and Ymin at
    // bytes 4 to 7 stay zero.
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<uint8_t>(bitsPerPixel);
    // Xmax and Ymax are inclusive, so the stored values are width - 1 and height - 1,
    // little-endian.
    b[8] = static_cast<uint8_t>(width - 1);
    b[9] = static_cast<uint8_t>((width - 1) >> 8);
    b[10] = static_cast<uint8_t>(height - 1);
    b[11] = static_cast<uint8_t>((height - 1) >> 8);
    // Bytes 16 to 63 hold the 16-colour header palette, three bytes per entry.
    std::copy(headerPalette.begin(), headerPalette.end(), b.begin() + 16);
    b[65] = static_cast<uint8_t>(planes);
    // Bytes 66 and 67 give the bytes per line of one plane. Readers expect an even value, which is
    // why a 3-pixel row uses 4.
    b[66] = static_cast<uint8_t>(bytesPerLine);
    b[67] = static_cast<uint8_t>(bytesPerLine >> 8);
    return Concat(b, encoded);
}

Bytes SunFile(
    uint32_t width, uint32_t height, uint32_t depth, uint32_t type, const Bytes& map, const Bytes& bits)
{
    Bytes b;
    // This writes the magic number, then the size, depth, data length, type (1 standard, 2 RLE, 3
    // RGB order), map type and map length, all big-endian.
    for (uint32_t v : { 0x59A66A95u, width, height, depth, static_cast<uint32_t>(bits.size()), type,
             map.empty() ? 0u : 1u, static_cast<uint32_t>(map.size()) })
        Put32be(b, v);
    return Concat(Concat(b, map), bits);
}

// A baseline TIFF: IFD first, then the RGB strip, with an orientation tag.
Bytes TiffFile(int width, int height, int orientation, const Bytes& rgb)
{
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const int entries = 10;
    // 8-byte header + 2-byte entry count + 10 entries of 12 bytes + 4-byte next-IFD link + 6 pad
    // bytes = 140. That is where the three bits-per-sample shorts go.
    const uint32_t bitsOffset = 8 + 2 + entries * 12 + 4 + 6;
    // The three shorts take 6 bytes, so the strip starts at 146.
    const uint32_t dataOffset = bitsOffset + 6 + 0;
    // The tags are: 256 width, 257 length, 258 bits per sample, 259 no compression, 262 RGB, 273
    // strip offset, 274 orientation, 277 three samples, 278 rows per strip, 279 strip bytes. Type
    // 3 is SHORT and type 4 is LONG.
    const Entry table[entries] = { { 256, 3, 1, uint32_t(width) }, { 257, 3, 1, uint32_t(height) },
        { 258, 3, 3, bitsOffset }, { 259, 3, 1, 1 }, { 262, 3, 1, 2 }, { 273, 4, 1, dataOffset },
        { 274, 3, 1, uint32_t(orientation) }, { 277, 3, 1, 3 }, { 278, 3, 1, uint32_t(height) },
        { 279, 4, 1, static_cast<uint32_t>(rgb.size()) } };
    Bytes b;
    Append(b, { 'I', 'I', 42, 0 });
    Put32(b, 8);
    Put16(b, entries);
    for (const Entry& e : table) {
        Put16(b, e.tag);
        Put16(b, e.type);
        Put32(b, e.count);
        // A single SHORT is stored left-justified in the 4-byte value field, followed by two zero
        // bytes. The three-SHORT bits-per-sample entry needs 6 bytes, so it holds an offset
        // instead.
        if (e.type == 3 && e.count == 1) {
            Put16(b, e.value);
            Put16(b, 0);
        } else {
            Put32(b, e.value);
        }
    }
    // A zero next-IFD offset ends the chain after this one directory.
    Put32(b, 0);
    Append(b, { 0, 0, 0, 0, 0, 0 }); // pad up to the bits-per-sample array
    Append(b, { 8, 0, 8, 0, 8, 0 });
    return Concat(b, rgb);
}

// An icon directory around one picture.
Bytes IcoFile(int width, int height, const Bytes& picture)
{
    Bytes b;
    Put16(b, 0);
    // The directory has type 1 (icon) and holds one image.
    Put16(b, 1);
    Put16(b, 1);
    // Width and height are single bytes, truncated by Append, followed by colour count 0 and a
    // reserved byte.
    Append(b, { width, height, 0, 0 });
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, static_cast<uint32_t>(picture.size()));
    // The picture starts at 22: the 6-byte directory header plus one 16-byte entry.
    Put32(b, 22);
    return Concat(b, picture);
}

Bytes Palette768(std::initializer_list<int> rgb)
{
    // 0x0C marks the 256-entry palette at the end of a PCX file. The resize to 769 pads unlisted
    // entries with black.
    Bytes b { 0x0C };
    for (int v : rgb)
        b.push_back(static_cast<uint8_t>(v));
    b.resize(769, 0);
    return b;
}

struct Expected {
    // Rows count from the bottom, so expectations go straight to GetPixelColor.
    int x, y; // y from the bottom
    PixelColor colour;
};

struct ReaderCase {
    const char* name;
    ImageType type;
    Bytes file;
    int width, height;
    std::vector<Expected> pixels;
};

std::vector<ReaderCase> ReaderCases()
{
    std::vector<ReaderCase> cases;
    const PixelColor black = Rgb(0, 0, 0), white = Rgb(255, 255, 255);
    // Rows are padded to 4 bytes. The bottom row 0xA0 0x40 sets bits for pixels 0, 2 and 9, and
    // palette entry 1 is white. So pixel 1 is black, as is pixel 8.
    cases.push_back({ "BMP 1-bit", ImageType::Bmp,
        BmpFile(10, 2, 1, 0, { 0x000000, 0xFFFFFF }, { 0xA0, 0x40, 0, 0, 0x80, 0, 0, 0 }), 10, 2,
        { { 0, 0, white }, { 1, 0, black }, { 2, 0, white }, { 9, 0, white }, { 8, 0, black },
            { 0, 1, white } } });
    cases.push_back({ "BMP 4-bit", ImageType::Bmp,
        BmpFile(3, 1, 4, 0, { 0x000000, 0xFF0000, 0x00FF00, 0x0000FF }, { 0x12, 0x30, 0, 0 }), 3, 1,
        { { 0, 0, Rgb(255, 0, 0) }, { 1, 0, Rgb(0, 255, 0) }, { 2, 0, Rgb(0, 0, 255) } } });
    // Only three palette entries are declared. The bottom row holds indices 2 and 1, and the top
    // row holds 0 and 2.
    cases.push_back({ "BMP 8-bit, three colours used", ImageType::Bmp,
        BmpFile(2, 2, 8, 0, { 0x102030, 0x405060, 0x708090 }, { 2, 1, 0, 0, 0, 2, 0, 0 }), 2, 2,
        { { 0, 0, Rgb(0x70, 0x80, 0x90) }, { 1, 0, Rgb(0x40, 0x50, 0x60) },
            { 1, 1, Rgb(0x70, 0x80, 0x90) } } });
    // Trace: (2, 5) paints two pixels of index 5 (grey 0x11). (0, 0) ends the line. (0, 3, 1, 2,
    // 3, 0) is an absolute run of three pixels padded to even. After a second end of line, (0, 2,
    // 2, 0) moves right 2. (1, 1) paints x 2, and (0, 1) ends the bitmap. Skipped pixels stay
    // index 0.
    cases.push_back({ "BMP RLE8 with absolute run and delta", ImageType::Bmp,
        BmpFile(4, 3, 8, 1, { 0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0, 0x111111 },
            { 2, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 0, 1, 1, 0, 1 }),
        4, 3,
        { { 0, 0, Rgb(0x11, 0x11, 0x11) }, { 1, 0, Rgb(0x11, 0x11, 0x11) }, { 2, 0, black },
            { 0, 1, Rgb(0, 0, 255) }, { 2, 1, Rgb(255, 0, 0) }, { 1, 2, black },
            { 2, 2, Rgb(0, 0, 255) } } });
    // (4, 0x12) paints four pixels alternating 1 and 2. The absolute run (0, 3) then supplies
    // nibbles 3, 0, 0. Only the first lands inside the width of 5, at x 4. (0, 1) ends the bitmap.
    cases.push_back({ "BMP RLE4", ImageType::Bmp,
        BmpFile(5, 1, 4, 2, { 0x000000, 0xFF0000, 0x00FF00, 0x0000FF }, { 4, 0x12, 0, 3, 0x30, 0, 0, 1 }), 5,
        1,
        { { 0, 0, Rgb(255, 0, 0) }, { 1, 0, Rgb(0, 255, 0) }, { 3, 0, Rgb(0, 255, 0) },
            { 4, 0, Rgb(0, 0, 255) } } });
    // Read little-endian, 0x7C00 fills the five red bits and 0x001F fills the five blue bits.
    cases.push_back(
        { "BMP 16-bit 5-5-5", ImageType::Bmp, BmpFile(2, 1, 16, 0, {}, { 0x00, 0x7C, 0x1F, 0x00 }), 2, 1,
            { { 0, 0, Rgb(255, 0, 0) }, { 1, 0, Rgb(0, 0, 255) } } });
    // With explicit 5-6-5 masks, 0x07E0 is full green and 0xF800 is full red.
    cases.push_back({ "BMP 16-bit 5-6-5 bit fields", ImageType::Bmp,
        BmpFile(2, 1, 16, 3, {}, { 0xE0, 0x07, 0x00, 0xF8 }, { 0xF800, 0x07E0, 0x001F }), 2, 1,
        { { 0, 0, Rgb(0, 255, 0) }, { 1, 0, Rgb(255, 0, 0) } } });
    // Each 3-byte pixel is padded to a 4-byte row, stored blue, green, red. Because the height is
    // negative, the first row (red) is the top, which is y 1 from the bottom.
    cases.push_back(
        { "BMP 24-bit top-down", ImageType::Bmp, BmpFile(1, -2, 24, 0, {}, { 0, 0, 255, 0, 0, 255, 0, 0 }), 1,
            2, { { 0, 1, Rgb(255, 0, 0) }, { 0, 0, Rgb(0, 255, 0) } } });
    // The fourth byte is taken as alpha, including an alpha of 0 on the first pixel.
    cases.push_back({ "BMP 32-bit with alpha bytes", ImageType::Bmp,
        BmpFile(2, 1, 32, 0, {}, { 10, 20, 30, 0, 40, 50, 60, 128 }), 2, 1,
        { { 0, 0, Rgb(30, 20, 10, 0) }, { 1, 0, Rgb(60, 50, 40, 128) } } });
    {
        Bytes os2;
        Append(os2, { 'B', 'M' });
        // The file is 14 + 12 + 6 + 4 = 36 bytes. Pixels start at 32, after the 12-byte core
        // header with 16-bit width and height and two 3-byte palette entries.
        Put32(os2, 14 + 12 + 6 + 4);
        Put32(os2, 0);
        Put32(os2, 14 + 12 + 6);
        Put32(os2, 12);
        Put16(os2, 2);
        Put16(os2, 1);
        Put16(os2, 1);
        Put16(os2, 1);
        // The palette entries are blue, green, red: entry 0 is red and entry 1 is blue. Then comes
        // the padded row 0x40, giving indices 0 and 1.
        Append(os2, { 0, 0, 255, 255, 0, 0, 0x40, 0, 0, 0 });
        cases.push_back({ "BMP OS/2 core header", ImageType::Bmp, os2, 2, 1,
            { { 0, 0, Rgb(255, 0, 0) }, { 1, 0, Rgb(0, 0, 255) } } });
    }

    const PixelColor red = Rgb(255, 0, 0), green = Rgb(0, 255, 0), blue = Rgb(0, 0, 255);
    // Pixels are blue, green, red triples. Descriptor 0 puts the first row at the bottom: red and
    // green below, blue and white above.
    cases.push_back({ "TGA 24-bit, bottom-left", ImageType::Tga,
        TgaFile(2, 0, 0, 2, 2, 24, 0, { 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255 }), 2, 2,
        { { 0, 0, red }, { 1, 0, green }, { 0, 1, blue }, { 1, 1, white } } });
    // 0x83 repeats one pixel 4 times: blue across the top row and into the first pixel of the
    // next. 0x01 is a raw packet of two: red, then green.
    cases.push_back({ "TGA 24-bit RLE, top-left, packet across rows", ImageType::Tga,
        TgaFile(10, 0, 0, 3, 2, 24, 0x20, { 0x83, 255, 0, 0, 0x01, 0, 0, 255, 0, 255, 0 }), 3, 2,
        { { 0, 1, blue }, { 2, 1, blue }, { 0, 0, blue }, { 1, 0, red }, { 2, 0, green } } });
    // The map has entry 0 red, entry 1 green and entry 2 blue. 0x81 paints two pixels of index 2,
    // and 0x00 one raw pixel of index 0.
    cases.push_back({ "TGA colour-mapped RLE", ImageType::Tga,
        TgaFile(9, 3, 24, 3, 1, 8, 0, { 0, 0, 255, 0, 255, 0, 255, 0, 0, 0x81, 2, 0x00, 0 }), 3, 1,
        { { 0, 0, blue }, { 1, 0, blue }, { 2, 0, red } } });
    // The bytes are blue, green, red, alpha. Descriptor 8 declares the eight alpha bits.
    cases.push_back({ "TGA 32-bit with alpha", ImageType::Tga, TgaFile(2, 0, 0, 1, 1, 32, 8, { 1, 2, 3, 77 }),
        1, 1, { { 0, 0, Rgb(3, 2, 1, 77) } } });
    cases.push_back({ "TGA 16-bit", ImageType::Tga, TgaFile(2, 0, 0, 2, 1, 16, 0, { 0x00, 0x7C, 0x1F, 0x00 }),
        2, 1, { { 0, 0, red }, { 1, 0, blue } } });
    cases.push_back({ "TGA grey", ImageType::Tga, TgaFile(3, 0, 0, 2, 1, 8, 0, { 0, 200 }), 2, 1,
        { { 0, 0, black }, { 1, 0, Rgb(200, 200, 200) } } });
    // PCX rows run top-down. Literal bytes below 0xC0 give red, green, blue and one pad. 0xC4 2
    // then fills the 4-byte bottom row with index 2 (green).
    cases.push_back({ "PCX 8-bit with palette", ImageType::Pcx,
        Concat(PcxFile(8, 1, 3, 2, 4, {}, { 1, 2, 3, 0, 0xC4, 2 }),
            Palette768({ 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255 })),
        3, 2, { { 0, 1, red }, { 1, 1, green }, { 2, 1, blue }, { 0, 0, green }, { 2, 0, green } } });
    // Each row holds three planes of 2 bytes each. Value 255 must be run-coded (0xC1 255) because
    // it is at least 0xC0. The planes decode to red 255,0; green 0,255; blue 0,0.
    cases.push_back({ "PCX 24-bit planes", ImageType::Pcx,
        PcxFile(8, 3, 2, 1, 2, {}, { 0xC1, 255, 0, 0, 0xC1, 255, 0, 0 }), 2, 1,
        { { 0, 0, red }, { 1, 0, green } } });
    // In a 1-bit PCX a set bit is white: pixels 0, 2 and 9 are white.
    cases.push_back({ "PCX 1-bit", ImageType::Pcx, PcxFile(1, 1, 10, 1, 2, {}, { 0xA0, 0x40 }), 10, 1,
        { { 0, 0, white }, { 1, 0, black }, { 9, 0, white } } });
    {
        Bytes egaPalette(48, 0);
        // Entry n starts at byte n * 3, so byte 27 is entry 9's red and byte 31 is entry 10's
        // green.
        egaPalette[27] = 255; // entry 9 red
        egaPalette[31] = 255; // entry 10 green
        // Plane bits add up to an index. Pixel 0 has plane 0 and plane 3 set, giving 1 + 8 = 9.
        // Pixel 1 has plane 1 and plane 3 set, giving 2 + 8 = 10. Plane 3's byte 0xC0 is run-coded
        // as 0xC1 0xC0.
        cases.push_back({ "PCX 16 colours in 4 planes", ImageType::Pcx,
            PcxFile(1, 4, 2, 1, 2, egaPalette, { 0x80, 0, 0x40, 0, 0, 0, 0xC1, 0xC0, 0 }), 2, 1,
            { { 0, 0, red }, { 1, 0, green } } });
    }
    // In PBM, 1 is black. The comment line is skipped. The second row 010 has no spaces, so digits
    // are read one at a time. Text rows run top-down.
    cases.push_back({ "PBM ASCII", ImageType::Pnm, Text("P1\n# comment\n3 2\n1 0 1\n010\n"), 3, 2,
        { { 0, 1, black }, { 1, 1, white }, { 0, 0, white }, { 1, 0, black } } });
    // Maxval 10 scales sample 5 to 127 and sample 10 to 255.
    cases.push_back({ "PGM ASCII", ImageType::Pnm, Text("P2 2 1 10 5 10\n"), 2, 1,
        { { 0, 0, Rgb(127, 127, 127) }, { 1, 0, white } } });
    cases.push_back({ "PPM ASCII", ImageType::Pnm, Text("P3 1 1 255 255 0 128\n"), 1, 1,
        { { 0, 0, Rgb(255, 0, 128) } } });
    // A maxval above 255 means two big-endian bytes per sample, so 0x8000 scales to 127.
    cases.push_back(
        { "PGM 16-bit", ImageType::Pnm, Concat(Text("P5 2 1 65535\n"), { 0xFF, 0xFF, 0x80, 0x00 }), 2, 1,
            { { 0, 0, white }, { 1, 0, Rgb(127, 127, 127) } } });
    cases.push_back({ "PBM binary", ImageType::Pnm, Concat(Text("P4\n10 1\n"), { 0xA0, 0x40 }), 10, 1,
        { { 0, 0, black }, { 1, 0, white }, { 9, 0, black } } });
    cases.push_back({ "PPM binary", ImageType::Pnm, Concat(Text("P6 1 1 255\n"), { 1, 2, 3 }), 1, 1,
        { { 0, 0, Rgb(1, 2, 3) } } });
    // The type and fixed header are both 0. Width and height are multi-byte integers. Unlike PBM,
    // a set bit is white.
    cases.push_back({ "WBMP", ImageType::Wbmp, { 0, 0, 10, 1, 0xA0, 0x40 }, 10, 1,
        { { 0, 0, white }, { 1, 0, black }, { 9, 0, white } } });
    // 0x81 has its continuation bit, so the width is 1 * 128 + 0x48 = 200. The 25 bytes hold 200
    // set bits, all white.
    cases.push_back({ "WBMP multi-byte width", ImageType::Wbmp,
        Concat({ 0, 0, 0x81, 0x48, 1 }, Bytes(25, 0xFF)), 200, 1, { { 199, 0, white } } });
    // The map is stored as all reds, then all greens, then all blues, so entry 0 is blue, 1 is red
    // and 2 is green. 0x80 3 2 repeats index 2 four times, covering 3 pixels and the row's pad
    // byte. 0x80 0 is a literal 128, beyond the map, which is expected to read as grey 128.
    cases.push_back({ "Sun raster RLE with colour map", ImageType::SunRaster,
        SunFile(3, 2, 8, 2, { 0, 255, 0, 0, 0, 255, 255, 0, 0 }, { 0x80, 3, 2, 1, 0x80, 0, 0, 0 }), 3, 2,
        { { 0, 1, green }, { 2, 1, green }, { 0, 0, red }, { 1, 0, Rgb(128, 128, 128) }, { 2, 0, blue } } });
    // Type 1 stores blue, green, red, so 0, 0, 255 is red. A pad byte keeps the row even.
    cases.push_back({ "Sun raster 24-bit", ImageType::SunRaster, SunFile(1, 1, 24, 1, {}, { 0, 0, 255, 0 }),
        1, 1, { { 0, 0, red } } });
    cases.push_back({ "Sun raster RGB order", ImageType::SunRaster,
        SunFile(1, 1, 24, 3, {}, { 255, 0, 0, 0 }), 1, 1, { { 0, 0, red } } });
    // A set bit is black. The 1-bit row is padded to 16 bits.
    cases.push_back({ "Sun raster 1-bit", ImageType::SunRaster, SunFile(3, 1, 1, 1, {}, { 0xA0, 0x00 }), 3, 1,
        { { 0, 0, black }, { 1, 0, white }, { 2, 0, black } } });
    // LM means little-endian. Signed 12-bit 0xF800 is -2048, the minimum (black), and 0x07FF is
    // 2047, the maximum (white).
    cases.push_back({ "PGX signed 12-bit little-endian", ImageType::Pgx,
        Concat(Text("PG LM -12 2 1\n"), { 0x00, 0xF8, 0xFF, 0x07 }), 2, 1,
        { { 0, 0, black }, { 1, 0, white } } });
    {
        Bytes dib;
        Put32(dib, 40);
        Put32(dib, 2);
        // The icon's DIB height counts the colour rows and the AND-mask rows together, so a
        // 1-pixel-high icon says 2.
        Put32(dib, 2); // twice the height: pixels and mask
        Put16(dib, 1);
        Put16(dib, 24);
        dib.resize(40, 0);
        Append(dib, { 0, 0, 255, 0, 255, 0, 0, 0 }); // pixels
        // Mask bit 6 (0x40) covers pixel 1. A set bit makes that pixel fully transparent while its
        // colour is kept.
        Append(dib, { 0x40, 0, 0, 0 }); // AND mask: second pixel transparent
        cases.push_back({ "ICO with AND mask", ImageType::Ico, IcoFile(2, 1, dib), 2, 1,
            { { 0, 0, red }, { 1, 0, Rgb(0, 255, 0, 0) } } });
    }
    // The strip holds red then blue. Orientation 6 turns the picture a quarter clockwise, so the 2
    // x 1 becomes 1 x 2 with red on top.
    cases.push_back({ "TIFF rotated right (orientation 6)", ImageType::Tiff,
        TiffFile(2, 1, 6, { 255, 0, 0, 0, 0, 255 }), 1, 2, { { 0, 1, red }, { 0, 0, blue } } });
    cases.push_back({ "TIFF rotated left (orientation 8)", ImageType::Tiff,
        TiffFile(2, 1, 8, { 255, 0, 0, 0, 0, 255 }), 1, 2, { { 0, 1, blue }, { 0, 0, red } } });
    return cases;
}

std::vector<uint8_t> Encoded(const RasterImage& image, ImageType type)
{
    std::vector<uint8_t> file;
    // EXPECT is used because gtest's ASSERT can only be used in functions returning void.
    EXPECT_TRUE(image.Encode(type, file));
    return file;
}

} // namespace

TEST(Formats, ReaderVariants)
{
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.name);
        RasterImage image;
        ASSERT_TRUE(image.Decode(c.file, c.type));
        EXPECT_EQ(image.Type(), c.type);
        ASSERT_EQ(image.Width(), c.width);
        ASSERT_EQ(image.Height(), c.height);
        for (const Expected& e : c.pixels) {
            SCOPED_TRACE(testing::Message() << "pixel " << e.x << "," << e.y);
            EXPECT_EQ(image.GetPixelColor(e.x, e.y), e.colour);
        }
        // Every prefix is a truncated file: refused or, where the format allows it, decoded within bounds.
        for (size_t length : { size_t(0), size_t(10), c.file.size() / 2 }) {
            // Prefixes at least as long as the file are skipped. The 6-byte WBMP, for example,
            // only tests lengths 0 and 3.
            if (length >= c.file.size())
                continue;
            SCOPED_TRACE(testing::Message() << "truncated to " << length);
            Bytes cut(c.file.begin(), c.file.begin() + length);
            RasterImage truncated;
            // Every prefix tried is required to fail and to leave the image invalid.
            EXPECT_FALSE(truncated.Decode(cut, c.type));
            EXPECT_FALSE(truncated.IsValid());
        }
    }
}

TEST(Formats, RoundTripPerWritableType)
{
    struct Case {
        const char* name;
        ImageType type;
        RasterImage image;
        int tolerance;
        bool alpha;
    };
    // Tolerance is nonzero only for lossy JPEG and for TIFF with alpha. GIF true colour can be
    // exact because a 7 x 5 picture has at most 35 colours.
    const std::vector<Case> cases = {
        { "BMP 24-bit", ImageType::Bmp, Colourful(7, 5, false), 0, false },
        { "BMP with alpha", ImageType::Bmp, Colourful(7, 5, true), 0, true },
        { "BMP 1-bit", ImageType::Bmp, Paletted(13, 3, 1, false), 0, false },
        { "BMP 4-bit", ImageType::Bmp, Paletted(5, 4, 4, false), 0, false },
        { "BMP 8-bit", ImageType::Bmp, Paletted(9, 2, 8, false), 0, false },
        { "PNG 24-bit", ImageType::Png, Colourful(7, 5, false), 0, false },
        { "PNG with alpha", ImageType::Png, Colourful(7, 5, true), 0, true },
        { "PNG 1-bit", ImageType::Png, Paletted(13, 3, 1, false), 0, false },
        { "PNG 4-bit", ImageType::Png, Paletted(5, 4, 4, false), 0, false },
        { "PNG 8-bit grey", ImageType::Png, Paletted(9, 2, 8, true), 0, false },
        { "JPEG", ImageType::Jpeg, Smooth(24, 16), 10, false },
        { "JPEG grey", ImageType::Jpeg, Paletted(16, 8, 8, true), 12, false },
        { "GIF 8-bit", ImageType::Gif, Paletted(9, 4, 8, false), 0, false },
        { "GIF 1-bit", ImageType::Gif, Paletted(13, 3, 1, false), 0, false },
        { "GIF true colour, few colours", ImageType::Gif, Colourful(7, 5, false), 0, false },
        { "TIFF 24-bit", ImageType::Tiff, Colourful(7, 5, false), 0, false },
        { "TIFF with alpha", ImageType::Tiff, Colourful(7, 5, true), 1, true },
        { "TIFF 4-bit", ImageType::Tiff, Paletted(5, 4, 4, false), 0, false },
        { "TIFF 1-bit", ImageType::Tiff, Paletted(13, 3, 1, false), 0, false },
        { "TGA 24-bit", ImageType::Tga, Colourful(7, 5, false), 0, false },
        { "TGA with alpha", ImageType::Tga, Colourful(7, 5, true), 0, true },
        { "TGA 4-bit", ImageType::Tga, Paletted(5, 4, 4, false), 0, false },
        { "PCX 24-bit", ImageType::Pcx, Colourful(7, 5, false), 0, false },
        { "PCX 8-bit", ImageType::Pcx, Paletted(9, 4, 8, false), 0, false },
        { "PCX 1-bit", ImageType::Pcx, Paletted(13, 3, 1, false), 0, false },
        { "ICO with alpha", ImageType::Ico, Colourful(7, 5, true), 0, true },
        { "ICO 4-bit", ImageType::Ico, Paletted(5, 4, 4, false), 0, false },
        { "PPM", ImageType::Pnm, Colourful(7, 5, false), 0, false },
        { "PGM", ImageType::Pnm, Paletted(9, 2, 8, true), 0, false },
        { "WBMP", ImageType::Wbmp, Paletted(13, 3, 1, true), 0, false },
        { "Sun raster 24-bit", ImageType::SunRaster, Colourful(7, 5, false), 0, false },
        { "Sun raster 4-bit", ImageType::SunRaster, Paletted(5, 4, 4, false), 0, false },
        { "PGX", ImageType::Pgx, Paletted(9, 2, 8, true), 0, false },
        { "JPEG 2000 file", ImageType::Jp2, Colourful(7, 5, false), 0, false },
        { "JPEG 2000 file with alpha", ImageType::Jp2, Colourful(7, 5, true), 0, true },
        { "JPEG 2000 code stream", ImageType::Jpc, Colourful(33, 17, false), 0, false },
        { "JPEG 2000 grey", ImageType::Jpc, Paletted(9, 2, 8, true), 0, false },
    };
    // The process ID in the folder name keeps concurrent runs from sharing files.
    const auto folder
        = std::filesystem::temp_directory_path() / ("codec-roundtrip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file before loading it back.
        const auto path = folder / "picture";
        ASSERT_TRUE(c.image.Save(path, c.type));
        RasterImage loaded;
        ASSERT_TRUE(loaded.Load(path, c.type));
        EXPECT_EQ(loaded.Type(), c.type);
        EXPECT_TRUE(SamePixels(c.image, loaded, c.tolerance, c.alpha));
    }
    std::filesystem::remove_all(folder);
}

TEST(Formats, GifKeepsTransparency)
{
    RasterImage image = Colourful(6, 4, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.AlphaSet(x, y, (x + y) % 3 == 0 ? 0 : 255);
    RasterImage loaded;
    ASSERT_TRUE(loaded.Decode(Encoded(image, ImageType::Gif), ImageType::Gif));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(loaded.IsTransparent(x, y), image.AlphaGet(x, y) == 0);
            if (!loaded.IsTransparent(x, y)) {
                PixelColor expected = image.GetPixelColor(x, y);
                // Opaque pixels must come back with their colour unchanged and alpha 255.
                expected.alpha = 255;
                EXPECT_EQ(loaded.GetPixelColor(x, y), expected);
            }
        }
    }
}

TEST(Formats, PngInsideAnIcon)
{
    const RasterImage image = Colourful(5, 3, true);
    RasterImage loaded;
    // A PNG stream in the directory entry must decode as an icon, keeping exact colour and alpha.
    ASSERT_TRUE(loaded.Decode(IcoFile(5, 3, Encoded(image, ImageType::Png)), ImageType::Ico));
    EXPECT_EQ(loaded.Type(), ImageType::Ico);
    EXPECT_TRUE(SamePixels(image, loaded, 0, true));
}

TEST(Formats, HandWrittenReadersRefuseHugeHeaders)
{
    // Each file claims a size far beyond its bytes. The WBMP bytes 0x83 0xD4 0x60 decode to 3 *
    // 16384 + 0x54 * 128 + 0x60 = 60000 for both width and height. The ICO entry claims zero bytes
    // at offset 22, which is the file's end.
    const std::pair<const char*, std::pair<ImageType, Bytes>> cases[] = {
        { "TGA", { ImageType::Tga, TgaFile(2, 0, 0, 60000, 60000, 24, 0, Bytes(64, 0)) } },
        { "TGA RLE", { ImageType::Tga, TgaFile(10, 0, 0, 60000, 60000, 24, 0, Bytes(64, 0x7F)) } },
        { "PCX", { ImageType::Pcx, PcxFile(8, 3, 60000, 60000, 60000, {}, Bytes(64, 0xFF)) } },
        { "PCX short lines", { ImageType::Pcx, PcxFile(8, 1, 100, 1, 10, {}, Bytes(200, 1)) } },
        { "PPM", { ImageType::Pnm, Concat(Text("P6 60000 60000 255\n"), Bytes(64, 0)) } },
        { "PPM larger than 32 bits", { ImageType::Pnm, Text("P6 99999999999 1 255\n") } },
        { "WBMP", { ImageType::Wbmp, Concat({ 0, 0, 0x83, 0xD4, 0x60, 0x83, 0xD4, 0x60 }, Bytes(64, 0)) } },
        { "Sun raster", { ImageType::SunRaster, SunFile(60000, 60000, 24, 2, {}, Bytes(64, 0)) } },
        { "PGX", { ImageType::Pgx, Concat(Text("PG ML + 8 60000 60000\n"), Bytes(64, 0)) } },
        { "ICO entry past the end", { ImageType::Ico, IcoFile(0, 0, {}) } },
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        RasterImage image;
        EXPECT_FALSE(image.Decode(file.second, file.first));
        EXPECT_FALSE(image.IsValid());
    }
}

TEST(Formats, TruncatedLibraryFilesAreRefused)
{
    const RasterImage image = Colourful(40, 30, false);
    for (ImageType type : { ImageType::Png, ImageType::Jpeg, ImageType::Gif, ImageType::Tiff }) {
        SCOPED_TRACE(static_cast<int>(type));
        const Bytes file = Encoded(image, type);
        // Lengths are 0, 8 (about a signature's length) and half the file.
        for (size_t length : { size_t(0), size_t(8), file.size() / 2 }) {
            RasterImage loaded;
            EXPECT_FALSE(loaded.Decode(Bytes(file.begin(), file.begin() + length), type)) << length;
        }
    }
}

TEST(Formats, PalettePngKeepsItsTransparentIndex)
{
    RasterImage image = Paletted(4, 4, 8, false);
    image.SetTransIndex(3);
    RasterImage loaded;
    ASSERT_TRUE(loaded.Decode(Encoded(image, ImageType::Png), ImageType::Png));
    // The picture must stay 8-bit paletted, with transparency kept as the index and not turned
    // into an alpha plane.
    EXPECT_EQ(loaded.Bpp(), 8);
    EXPECT_EQ(loaded.TransIndex(), 3);
    EXPECT_FALSE(loaded.HasAlpha());
}

namespace {

// A JPEG with an EXIF APP1 segment carrying `orientation`, inserted after the SOI marker.
Bytes WithOrientation(const Bytes& jpeg, int orientation, bool bigEndian)
{
    Bytes exif;
    Append(exif, { 'E', 'x', 'i', 'f', 0, 0 });
    auto p16 = [&](unsigned v) { bigEndian ? Put16be(exif, v) : Put16(exif, v); };
    auto p32 = [&](uint32_t v) { bigEndian ? Put32be(exif, v) : Put32(exif, v); };
    // The II or MM mark sets the byte order that p16 and p32 use for every following field.
    Append(
        exif, bigEndian ? std::initializer_list<int> { 'M', 'M' } : std::initializer_list<int> { 'I', 'I' });
    p16(42);
    // The IFD offset counts from the II or MM mark, so 8 points just past the 8-byte TIFF header.
    p32(8);
    p16(1);
    // There is one entry: tag 0x0112 (orientation), type SHORT, count 1.
    p16(0x0112);
    p16(3);
    p32(1);
    p16(static_cast<unsigned>(orientation));
    // The SHORT fills the first two bytes of the value field in either byte order, followed by
    // zero padding. The next-IFD link of 0 ends the chain.
    p16(0);
    p32(0);
    // The SOI marker is kept first, then an APP1 marker.
    Bytes file(jpeg.begin(), jpeg.begin() + 2);
    Append(file, { 0xFF, 0xE1 });
    // The segment length is big-endian whatever the EXIF order, and counts its own two bytes but
    // not the marker.
    Put16be(file, static_cast<unsigned>(exif.size() + 2));
    file.insert(file.end(), exif.begin(), exif.end());
    file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
    return file;
}

} // namespace

TEST(Formats, JpegOrientationIsAppliedAndNotWrittenBack)
{
    // 32x16, the top-left quarter red, the rest blue (top-down).
    RasterImage image;
    ASSERT_TRUE(image.Create(32, 16, 24));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.SetPixelColor(x, y, x < 16 && y >= 8 ? Rgb(255, 0, 0) : Rgb(0, 0, 255));
    const Bytes plain = Encoded(image, ImageType::Jpeg);
    struct Case {
        int orientation;
        int width, height;
        int redX, redY; // a pixel inside the red quarter after turning upright (bottom-up)
    };
    // The red quarter starts top-left. Orientation 3 moves it bottom-right, 6 top-right on a 16 x
    // 32 picture, and 8 bottom-left. 2 mirrors it top-right, and 5 transposes it, keeping it
    // top-left.
    const Case cases[] = { { 1, 32, 16, 4, 12 }, { 3, 32, 16, 28, 4 }, { 6, 16, 32, 12, 28 },
        { 8, 16, 32, 4, 4 }, { 2, 32, 16, 28, 12 }, { 5, 16, 32, 4, 28 } };
    for (const Case& c : cases) {
        for (bool bigEndian : { false, true }) {
            SCOPED_TRACE(
                testing::Message() << "orientation " << c.orientation << (bigEndian ? " MM" : " II"));
            RasterImage loaded;
            ASSERT_TRUE(loaded.Decode(WithOrientation(plain, c.orientation, bigEndian), ImageType::Jpeg));
            ASSERT_EQ(loaded.Width(), c.width);
            ASSERT_EQ(loaded.Height(), c.height);
            EXPECT_GT(loaded.GetPixelColor(c.redX, c.redY).red, 200);
            // The point mirrored through the centre never falls in the red quarter, so it must
            // read blue.
            EXPECT_LT(loaded.GetPixelColor(c.width - 1 - c.redX, c.height - 1 - c.redY).red, 60);
            const Bytes saved = Encoded(loaded, ImageType::Jpeg);
            // The re-encoded file must hold no Exif bytes (end minus 1 drops the terminator).
            // Otherwise pixels already turned would carry an orientation to apply again.
            EXPECT_EQ(std::search(saved.begin(), saved.end(), std::begin("Exif"), std::end("Exif") - 1),
                saved.end());
        }
    }
}

namespace {

// A placeable WMF of 100 x 50 units at 96 units an inch: a red left half and a blue right half.
Bytes RedHalfMetafile()
{
    Bytes b;
    // This writes the placeable-metafile key little-endian, as the first two header words 0xCDD7
    // and 0x9AC6.
    Append(b, { 0xD7, 0xCD, 0xC6, 0x9A });
    // The words are: key, handle 0, box 0, 0, 100, 50, 96 units per inch, and a 32-bit reserved
    // zero.
    std::vector<unsigned> words = { 0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 96, 0, 0 };
    // The checksum XORs the first ten words, key included.
    unsigned checksum = 0;
    for (unsigned w : words)
        checksum ^= w;
    for (size_t i = 2; i < words.size(); ++i)
        Put16(b, words[i]);
    Put16(b, checksum);
    // Each record is a function word followed by its parameters, which WMF lists in reverse. So
    // SetWindowExt 50, 100 is 100 wide. The brush colours are COLORREF low then high words:
    // 0x000000FF is red and 0x00FF0000 is blue. Deleting object 0 frees that slot for the blue
    // brush.
    const std::vector<std::vector<unsigned>> records = {
        { 0x020B, 0, 0 }, // SetWindowOrg
        { 0x020C, 50, 100 }, // SetWindowExt
        { 0x02FC, 0, 0x00FF, 0x0000, 0 }, // CreateBrushIndirect: solid, red
        { 0x012D, 0 }, // SelectObject
        { 0x041B, 50, 50, 0, 0 }, // Rectangle: bottom, right, top, left
        { 0x01F0, 0 }, // DeleteObject
        { 0x02FC, 0, 0x0000, 0x00FF, 0 }, // CreateBrushIndirect: solid, blue
        { 0x012D, 0 }, { 0x041B, 50, 100, 0, 50 }, { 0x0000 }, // end of file
    };
    // Sizes are counted in 16-bit words. The 9-word header plus each record's words and 2-word
    // size give 62.
    unsigned total = 9, largest = 0;
    for (const auto& r : records) {
        total += 2 + static_cast<unsigned>(r.size());
        largest = std::max(largest, 2 + static_cast<unsigned>(r.size()));
    }
    // The header gives memory type 1, a 9-word header, version 0x0300, the total, one object, the
    // largest record and an unused 0.
    Put16(b, 1);
    Put16(b, 9);
    Put16(b, 0x0300);
    Put32(b, total);
    Put16(b, 1);
    Put32(b, largest);
    Put16(b, 0);
    for (const auto& r : records) {
        Put32(b, 2 + static_cast<uint32_t>(r.size()));
        for (unsigned w : r)
            Put16(b, w);
    }
    return b;
}

} // namespace

TEST(Formats, MetafileIsRendered)
{
    RasterImage image;
    ASSERT_TRUE(image.Decode(RedHalfMetafile(), ImageType::Metafile));
    EXPECT_EQ(image.Type(), ImageType::Metafile);
    // The 100 x 50 box at 96 units per inch is expected at about that many pixels.
    EXPECT_NEAR(image.Width(), 100, 2);
    EXPECT_NEAR(image.Height(), 50, 2);
    const PixelColor left = image.GetPixelColor(image.Width() / 4, image.Height() / 2);
    const PixelColor right = image.GetPixelColor(image.Width() * 3 / 4, image.Height() / 2);
    EXPECT_EQ(left, (PixelColor { 0, 0, 255, 255 }));
    EXPECT_EQ(right, (PixelColor { 255, 0, 0, 255 }));
    // EMF: a header record that claims no length is damaged.
    Bytes emf(88, 0);
    // Record type 1 (header) with the " EMF" signature at 40, but the size field at bytes 4 to 7
    // is left 0.
    emf[0] = 1;
    emf[40] = ' ';
    emf[41] = 'E';
    emf[42] = 'M';
    emf[43] = 'F';
    EXPECT_FALSE(image.Decode(emf, ImageType::Metafile));
    const Bytes wmf = RedHalfMetafile();
    // 30 bytes cover the 22-byte placeable header and only 8 of the 18-byte standard header.
    EXPECT_FALSE(image.Decode(Bytes(wmf.begin(), wmf.begin() + 30), ImageType::Metafile));
}

TEST(Formats, OversizedHeadersAreRefusedBeforeAllocating)
{
    // 60000 x 60000 at 24 bits would be 10 GB; the file holds a few bytes of pixels.
    const Bytes huge = BmpFile(60000, 60000, 24, 0, {}, Bytes(64, 0));
    // 100 million pixels is within the limit, but 64 bytes cannot fill it.
    const Bytes big = BmpFile(10000, 10000, 24, 0, {}, Bytes(64, 0)); // within the pixel limit, data missing
    // The RLE stream is only the end-of-bitmap code for 60000 x 60000 pixels.
    const Bytes rle = BmpFile(60000, 60000, 8, 1, {}, { 0, 1 });
    // The height is the lowest int32, whose magnitude has no positive int32 counterpart.
    const Bytes negative = BmpFile(5, -2147483647 - 1, 24, 0, {}, Bytes(64, 0));
    for (const Bytes* file : { &huge, &big, &rle, &negative }) {
        RasterImage image;
        EXPECT_FALSE(image.Decode(*file, ImageType::Bmp));
    }
}

TEST(Formats, LoadFailuresLeaveTheImageEmpty)
{
    RasterImage image = Colourful(3, 3, false);
    // The image starts valid, and a failed Load must leave it empty.
    EXPECT_FALSE(image.Load("/nonexistent/picture.bmp", ImageType::Bmp));
    EXPECT_FALSE(image.IsValid());
    const Bytes bmp = Encoded(Colourful(3, 3, false), ImageType::Bmp);
    // A missing type, the wrong reader, or a BMP offered as a metafile must each fail and keep the
    // image empty.
    EXPECT_FALSE(image.Decode(bmp, ImageType::None));
    EXPECT_FALSE(image.Decode(bmp, ImageType::Png));
    EXPECT_FALSE(image.Decode(bmp, ImageType::Metafile)); // not a metafile
    EXPECT_FALSE(image.IsValid());
    EXPECT_TRUE(image.Decode(bmp, ImageType::Bmp));
    EXPECT_FALSE(image.Save("/nonexistent/folder/picture.bmp", ImageType::Bmp));
    std::vector<uint8_t> out;
    // Metafile and None are refused as encoding targets.
    EXPECT_FALSE(image.Encode(ImageType::Metafile, out));
    EXPECT_FALSE(image.Encode(ImageType::None, out));
}
