// BMP files and the device-independent bitmaps inside them and inside icons: 1, 4, 8 bits with a
// palette, RLE4 and RLE8, 16 and 32 bits with or without bit fields, and 24 bits.
#include "codec/ByteReader.h"
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <bit>
#include <cstring>
#include <limits>

namespace slidecaster::formats {

namespace {

// The DIB compression values the decoder accepts; any other value makes DecodeDib return false.
enum Compression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// One colour field of a 16- or 32-bit pixel, scaled to 8 bits.
struct Field {
    // The bits of the pixel word that hold this channel; zero means the channel is absent and Get
    // returns 0.
    uint32_t mask = 0;
    int shift = 0;
    uint64_t maximum = 0;

    // shift is the position of the lowest mask bit, and maximum is the largest value the field can
    // hold up to its highest bit: mask 0x03E0 gives shift 5 and maximum 31, so Get scales 31 to
    // 255.
    explicit Field(uint32_t m = 0)
        : mask(m)
    {
        if (mask) {
            shift = std::countr_zero(mask);
            maximum = (uint64_t(1) << std::bit_width(mask >> shift)) - 1;
        }
    }
    uint8_t Get(uint32_t pixel) const
    {
        if (!mask)
            return 0;
        // Integer scaling rounds down: a 5-bit value of 16 becomes 16 * 255 / 31 = 131.
        return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
    }
};

// DIB rows are padded to whole 32-bit words: 10 pixels at 24 bits take 240 bits, rounded up to 256
// bits, so 32 bytes.
uint64_t DibStride(uint64_t width, int bpp)
{
    return ((width * bpp + 31) / 32) * 4;
}

// RLE4/RLE8 into a bottom-up palette image. False when the data ends before the picture does.
bool DecodeRle(ByteReader& in, bool rle4, RasterImage& image)
{
    // y counts rows in file order, which for RLE is always bottom-up because DecodeDib refuses
    // top-down RLE, and image rows are written in that same order.
    const int width = image.Width(), height = image.Height();
    int x = 0, y = 0;
    while (y < height) {
        // Each step reads a pair of bytes: a nonzero count encodes a run of pixels, and a zero
        // count makes code an escape.
        const uint8_t count = in.U8();
        const uint8_t code = in.U8();
        if (!in.Ok())
            return false;
        if (count > 0) { // a run of `count` pixels
            // Run pixels beyond the row end are dropped, not wrapped. In RLE4 the run alternates
            // the high and low nibble of code, so count 5 with code 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count && x < width; ++i, ++x) {
                const uint8_t value = rle4 ? ((i & 1) ? (code & 0x0F) : (code >> 4)) : code;
                image.SetPixelIndex(x, y, value);
            }
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        // A delta moves the position right and down by the next two bytes and writes nothing, so
        // the skipped pixels are never set.
        case 2: { // delta
            const uint8_t dx = in.U8(), dy = in.U8();
            if (!in.Ok())
                return false;
            x += dx;
            y += dy;
            break;
        }
        default: { // `code` literal pixels, padded to a 16-bit boundary
            // In RLE4 two pixels share a byte, so 5 pixels need 3 bytes; the literal is then
            // padded to an even length, so 3 becomes 4.
            const size_t bytes = rle4 ? (code + 1u) / 2 : code;
            auto literal = in.Bytes(bytes + (bytes & 1));
            if (!in.Ok())
                return false;
            for (int i = 0; i < code; ++i, ++x) {
                // Literal pixels past the row end are still consumed from the data, so x keeps
                // advancing while nothing is written.
                if (x >= width)
                    continue;
                const uint8_t value
                    = rle4 ? ((i & 1) ? (literal[i / 2] & 0x0F) : (literal[i / 2] >> 4)) : literal[i];
                image.SetPixelIndex(x, y, value);
            }
        }
        }
    }
    // Running out of rows without an end-of-bitmap escape still counts as success.
    return true;
}

} // namespace

// data begins at the DIB header. A nonzero bitsOffset gives the start of the pixel bits relative
// to data; zero means the bits follow the palette. An icon's bits are followed by an AND mask.
bool DecodeDib(std::span<const uint8_t> data, size_t bitsOffset, bool icon, RasterImage& image)
{
    ByteReader in(data);
    const uint32_t headerSize = in.U32le();
    // 12 bytes is the smallest header the code reads, the core layout, and the header must fit
    // within data.
    if (!in.Ok() || headerSize < 12 || headerSize > data.size())
        return false;
    int64_t width = 0, height = 0;
    int bpp = 0;
    uint32_t compression = Rgb, colorsUsed = 0;
    uint32_t masks[4] = { 0, 0, 0, 0 };
    // Headers shorter than 16 bytes are read as the core layout, which has 16-bit sizes and 3-byte
    // palette entries.
    bool core = headerSize < 16;
    if (core) {
        width = in.U16le();
        height = in.U16le();
        in.U16le(); // planes
        bpp = in.U16le();
    } else {
        // The height is signed here; a negative height marks a top-down file.
        width = in.I32le();
        height = in.I32le();
        in.U16le();
        bpp = in.U16le();
        if (headerSize >= 20)
            compression = in.U32le();
        if (headerSize >= 36) {
            in.Skip(12); // image size, resolution
            colorsUsed = in.U32le();
        }
        // Headers of 52 bytes or more carry the masks at offset 40: red, green and blue, and from
        // 56 bytes also alpha.
        if (headerSize >= 52) {
            in.Seek(40);
            for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i)
                masks[i] = in.U32le();
        }
    }
    if (!in.Ok() || !in.Seek(headerSize))
        return false;
    // With a shorter header, bit-field masks follow the header directly: three masks, or four for
    // AlphaBitFields.
    if (headerSize < 52 && (compression == BitFields || compression == AlphaBitFields)) {
        for (int i = 0; i < (compression == AlphaBitFields ? 4 : 3); ++i)
            masks[i] = in.U32le();
    }
    // An icon's stored height counts the colour bits and the AND mask together, so the picture is
    // half of it. Halving before the sign test keeps a top-down icon negative.
    if (icon)
        height /= 2;
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (!DimensionsAcceptable(width, height))
        return false;

    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    if (!paletted && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    const bool rle = compression == Rle8 || compression == Rle4;
    // RLE needs a bottom-up file and the matching bit depth: 8 for RLE8 and 4 for RLE4.
    if (rle && (topDown || bpp != (compression == Rle8 ? 8 : 4)))
        return false;
    if ((compression == BitFields || compression == AlphaBitFields) && bpp != 16 && bpp != 32)
        return false;
    if (compression != Rgb && !rle && compression != BitFields && compression != AlphaBitFields)
        return false;

    std::vector<PixelColor> palette;
    if (paletted) {
        const uint32_t full = 1u << bpp;
        // A colorsUsed of 0, or one larger than the depth allows, means a full table: at 8 bits,
        // 256 entries are read.
        const uint32_t entries = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
        const size_t entrySize = core ? 3 : 4;
        auto table = in.Bytes(entries * entrySize);
        if (!in.Ok())
            return false;
        // The palette is always padded to the full 1 << bpp entries with opaque black, so an index
        // the file's table does not cover still has a colour.
        palette.assign(full, PixelColor { 0, 0, 0, 255 });
        for (uint32_t i = 0; i < entries; ++i)
            palette[i] = { table[i * entrySize], table[i * entrySize + 1], table[i * entrySize + 2], 255 };
    }
    // With offset 0 the bits are taken to start right after the palette and masks, wherever the
    // reader stands.
    if (bitsOffset != 0 && !in.Seek(bitsOffset))
        return false;

    const uint64_t stride = DibStride(width, bpp);
    if (!rle) {
        // Every row must be there; the padding of the last row may be missing.
        const uint64_t needed = stride * (height - 1) + (uint64_t(width) * bpp + 7) / 8;
        if (needed > in.Remaining())
            return false;
    }
    // Depths above 8 bits are unpacked to 24-bit rows; paletted images keep their depth and their
    // indices.
    const int outBpp = paletted ? bpp : 24;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), outBpp, ImageType::Bmp))
        return false;
    for (size_t i = 0; i < palette.size(); ++i)
        image.SetPaletteColor(static_cast<int>(i), palette[i]);

    if (rle) {
        if (!DecodeRle(in, compression == Rle4, image))
            return false;
    } else {
        const uint8_t* bits = data.data() + in.Position();
        Field red, green, blue, alpha;
        bool useAlpha = false;
        if (bpp == 16) {
            const bool custom = compression != Rgb;
            red = Field(custom ? masks[0] : 0x7C00);
            green = Field(custom ? masks[1] : 0x03E0);
            blue = Field(custom ? masks[2] : 0x001F);
        } else if (bpp == 32) {
            const bool custom = compression != Rgb;
            red = Field(custom ? masks[0] : 0x00FF0000);
            green = Field(custom ? masks[1] : 0x0000FF00);
            blue = Field(custom ? masks[2] : 0x000000FF);
            alpha = Field(custom ? masks[3] : 0xFF000000);
            useAlpha = alpha.mask != 0;
            if (useAlpha && !custom) {
                // Plain 32-bit files usually leave the fourth byte zero: alpha only when it is used.
                useAlpha = false;
                // The scan stops at the first nonzero fourth byte; if every such byte is zero, the
                // image gets no alpha.
                for (int64_t y = 0; y < height && !useAlpha; ++y) {
                    const uint8_t* row = bits + y * stride;
                    for (int64_t x = 0; x < width; ++x) {
                        if (row[4 * x + 3] != 0) {
                            useAlpha = true;
                            break;
                        }
                    }
                }
            }
            if (useAlpha)
                image.AlphaCreate();
        }
        const size_t rowBytes = static_cast<size_t>((uint64_t(width) * bpp + 7) / 8);
        for (int64_t fileRow = 0; fileRow < height; ++fileRow) {
            // Bottom-up files are copied in file order and top-down ones in reverse, so image row
            // 0 always holds the bottom row of the picture.
            const int y = static_cast<int>(topDown ? height - 1 - fileRow : fileRow);
            const uint8_t* row = bits + fileRow * stride;
            uint8_t* out = image.Row(y);
            if (bpp <= 8 || bpp == 24) {
                // Paletted and 24-bit rows are copied as they are, for rowBytes only, which leaves
                // out the file's row padding.
                std::memcpy(out, row, rowBytes);
                continue;
            }
            uint8_t* alphaOut = useAlpha ? image.AlphaRow(y) : nullptr;
            for (int64_t x = 0; x < width; ++x) {
                // Pixels are little-endian words of 2 or 4 bytes, and the channels are written in
                // blue, green, red order.
                const uint32_t pixel = bpp == 16 ? uint32_t(row[2 * x] | row[2 * x + 1] << 8)
                                                 : uint32_t(row[4 * x]) | uint32_t(row[4 * x + 1]) << 8
                        | uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 3]) << 24;
                out[3 * x] = blue.Get(pixel);
                out[3 * x + 1] = green.Get(pixel);
                out[3 * x + 2] = red.Get(pixel);
                if (alphaOut)
                    alphaOut[x] = alpha.Get(pixel);
            }
        }
        // Moves the reader past the pixel bits, stopping at the end of data when the last row's
        // padding is missing, so an icon's AND mask is read from the right place.
        in.Skip(static_cast<size_t>(std::min<uint64_t>(stride * height, in.Remaining())));
    }

    // When the colour bits of an icon already carry alpha, its AND mask is not read.
    if (icon && !(image.HasAlpha())) {
        // The AND mask: a set bit marks a transparent pixel.
        const uint64_t maskStride = DibStride(width, 1);
        auto mask = in.Bytes(static_cast<size_t>(maskStride * height));
        if (!in.Ok())
            return false;
        bool any = false;
        // A mask with no set bit leaves the image without any alpha at all.
        for (size_t i = 0; i < mask.size() && !any; ++i)
            any = mask[i] != 0;
        if (any) {
            image.AlphaCreate();
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = mask.data() + y * maskStride;
                for (int x = 0; x < width; ++x) {
                    // Mask bits run from the most significant bit of each byte: pixel x = 9 is bit
                    // 6 of byte 1.
                    if ((row[x >> 3] >> (7 - (x & 7))) & 1)
                        image.AlphaSet(x, y, 0);
                }
            }
        }
    }
    return true;
}

bool DecodeBmp(std::span<const uint8_t> data, RasterImage& image)
{
    ByteReader in(data);
    const uint8_t b = in.U8(), m = in.U8();
    in.Skip(8); // file size, reserved
    const uint32_t bitsOffset = in.U32le();
    if (!in.Ok() || b != 'B' || m != 'M')
        return false;
    // A broken offset (inside the headers) falls back to "right after the palette".
    const size_t offset = bitsOffset > 14 && bitsOffset <= data.size() ? bitsOffset - 14 : 0;
    // DecodeDib sees data from the DIB header on, so a file offset of 1078 reaches it as 1064.
    return DecodeDib(data.subspan(14), offset, false, image);
}

bool EncodeBmp(const RasterImage& source, std::vector<uint8_t>& out)
{
    const RasterImage* image = &source;
    RasterImage converted;
    // Alpha is written only with 24-bit colour rows, so an image of any other depth with alpha is
    // converted on a copy. A failed conversion fails the encode.
    if (source.HasAlpha() && source.Bpp() != 24) {
        converted = source;
        if (!converted.ConvertToTrueColor())
            return false;
        image = &converted;
    }
    const int width = image->Width(), height = image->Height();
    const bool withAlpha = image->HasAlpha();
    // With alpha, every pixel takes 32 bits and a 108-byte header carries the masks; otherwise the
    // file gets a 40-byte header and the image's own depth.
    const int bpp = withAlpha ? 32 : image->Bpp();
    const uint32_t headerSize = withAlpha ? 108 : 40;
    const uint32_t paletteBytes = static_cast<uint32_t>(image->PaletteSize()) * 4;
    const uint64_t stride = DibStride(width, bpp);
    const uint64_t bitsOffset = 14 + headerSize + paletteBytes;
    // Example: 100 x 50 with alpha and no palette gives a stride of 400, a bits offset of 14 + 108
    // = 122, and a file size of 122 + 20000 = 20122.
    const uint64_t fileSize = bitsOffset + stride * height;
    // The size fields of a BMP are 32-bit, so a larger file cannot be written.
    if (fileSize > std::numeric_limits<uint32_t>::max())
        return false;

    out.clear();
    out.reserve(static_cast<size_t>(fileSize));
    out.push_back('B');
    out.push_back('M');
    PutU32le(out, static_cast<uint32_t>(fileSize));
    PutU32le(out, 0);
    PutU32le(out, static_cast<uint32_t>(bitsOffset));
    PutU32le(out, headerSize);
    PutU32le(out, static_cast<uint32_t>(width));
    // The height is written positive, which marks a bottom-up file, and rows go out from image row
    // 0 upward, the order in which DecodeDib reads them back.
    PutU32le(out, static_cast<uint32_t>(height));
    PutU16le(out, 1);
    PutU16le(out, bpp);
    // BitFields, together with the four masks below, describes the blue, green, red, alpha byte
    // order of the pixels written later.
    PutU32le(out, withAlpha ? BitFields : Rgb);
    PutU32le(out, static_cast<uint32_t>(stride * height));
    PutU32le(out, 2835); // 72 dpi
    PutU32le(out, 2835);
    PutU32le(out, static_cast<uint32_t>(image->PaletteSize()));
    PutU32le(out, 0);
    if (withAlpha) {
        PutU32le(out, 0x00FF0000);
        PutU32le(out, 0x0000FF00);
        PutU32le(out, 0x000000FF);
        PutU32le(out, 0xFF000000);
        PutU32le(out, 0x73524742); // 'sRGB'
        // Fills the rest of the 108-byte header: 36 bytes of colour end points and 12 bytes of
        // gamma.
        out.insert(out.end(), 36 + 12, 0); // end points and gamma, unused for sRGB
    }
    for (const PixelColor& c : image->Palette()) {
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = image->Row(y);
        if (!withAlpha) {
            // Rows without alpha are copied whole, including the image's own row padding.
            out.insert(out.end(), row, row + image->Stride());
            continue;
        }
        const uint8_t* alpha = image->AlphaRow(y);
        // Each pixel becomes its three colour bytes followed by its alpha byte, so 4 bytes per
        // pixel and no padding is needed.
        for (int x = 0; x < width; ++x) {
            out.insert(out.end(), row + 3 * x, row + 3 * x + 3);
            out.push_back(alpha[x]);
        }
    }
    return true;
}

} // namespace slidecaster::formats
