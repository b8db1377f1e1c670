// TGA files: colour-mapped, true-colour and grey, uncompressed or run-length encoded.
#include "codec/ByteReader.h"
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

namespace {

// Values of the image-type header byte. Each run-length kind is its plain kind plus 8, and
// DecodeTga relies on that to derive the base kind.
enum TgaKind : uint8_t {
    Mapped = 1,
    TrueColour = 2,
    Grey = 3,
    MappedRle = 9,
    TrueColourRle = 10,
    GreyRle = 11
};

// A 15/16-bit TGA colour (x1 r5 g5 b5).
PixelColor From555(unsigned v)
{
    // Widens a five-bit channel to eight bits by repeating its top bits in the low ones, so 31
    // becomes 255, 16 becomes 132 and 0 stays 0.
    auto scale = [](unsigned c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
    return { scale(v & 0x1F), scale((v >> 5) & 0x1F), scale((v >> 10) & 0x1F), 255 };
}

} // namespace

// Returns false for any header it does not handle or for data too short for its pixels; the image
// is created only after every header check has passed.
bool DecodeTga(std::span<const uint8_t> data, RasterImage& image)
{
    // The fixed header is read field by field, and read failures are checked once through in.Ok()
    // after the identification field has been skipped.
    ByteReader in(data);
    const uint8_t idLength = in.U8();
    const uint8_t mapType = in.U8();
    const uint8_t kind = in.U8();
    const uint16_t mapFirst = in.U16le();
    const uint16_t mapLength = in.U16le();
    const uint8_t mapEntryBits = in.U8();
    in.Skip(4); // origin
    const uint16_t width = in.U16le();
    const uint16_t height = in.U16le();
    const uint8_t depth = in.U8();
    const uint8_t descriptor = in.U8();
    in.Skip(idLength);
    if (!in.Ok() || mapType > 1)
        return false;
    // Kinds 9 to 11 map back to 1 to 3, so kind 10 gives base 2. Kinds 4 to 8 pass through
    // unchanged and the next check rejects them, as it does any base above 3.
    const bool rle = kind >= MappedRle;
    const int base = rle ? kind - 8 : kind;
    if (base != Mapped && base != TrueColour && base != Grey)
        return false;
    // Colour-mapped and grey data take exactly one byte a pixel, and colour-mapped data also needs
    // a colour map to be present.
    if ((base == Mapped && (depth != 8 || mapType != 1)) || (base == Grey && depth != 8)
        || (base == TrueColour && depth != 15 && depth != 16 && depth != 24 && depth != 32))
        return false;
    if (!DimensionsAcceptable(width, height))
        return false;

    std::vector<PixelColor> palette;
    if (mapType == 1) {
        // Bytes per map entry, rounded up: 15 and 16 bits take 2 bytes, 24 bits take 3 and 32 bits
        // take 4.
        const int entryBytes = (mapEntryBits + 7) / 8;
        if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
            return false;
        // The whole map is consumed, even entries skipped below, so the pixel data that follows
        // starts at the right offset.
        auto map = in.Bytes(static_cast<size_t>(mapLength) * entryBytes);
        if (!in.Ok())
            return false;
        palette.assign(256, PixelColor {});
        for (int i = 0; i < mapLength; ++i) {
            // Entries that would land past index 255 are ignored: with mapFirst 250 and mapLength
            // 10, only six entries are stored.
            if (mapFirst + i >= 256)
                break;
            const uint8_t* e = map.data() + i * entryBytes;
            // Two-byte entries are expanded through From555. Wider entries take their first three
            // bytes in file order and drop any fourth byte.
            palette[mapFirst + i]
                = entryBytes == 2 ? From555(e[0] | e[1] << 8) : PixelColor { e[0], e[1], e[2], 255 };
        }
    }

    const int pixelBytes = (depth + 7) / 8;
    const uint64_t pixels = uint64_t(width) * height;
    // A run-length packet of two bytes at least stands for at most 128 pixels.
    if (rle ? pixels > uint64_t(in.Remaining()) * 128 : pixels * pixelBytes > in.Remaining())
        return false;
    // Grey data is also stored as 8-bit indices, but only colour-mapped files load a palette here.
    const bool mapped = base != TrueColour;
    if (!image.Create(width, height, mapped ? 8 : 24, ImageType::Tga))
        return false;
    if (base == Mapped) {
        for (int i = 0; i < 256; ++i)
            image.SetPaletteColor(i, palette[i]);
    }
    const bool withAlpha = depth == 32;
    if (withAlpha)
        image.AlphaCreate();
    bool anyAlpha = false;
    // Descriptor bit 5 marks a top-down file and bit 4 a right-to-left one.
    const bool topDown = descriptor & 0x20;
    const bool rightToLeft = descriptor & 0x10;
    // Places the index-th pixel in file order. Without bit 5 the first file row goes to y 0; with
    // it, the first row goes to height - 1.
    auto store = [&](uint64_t index, const uint8_t* p) {
        const int row = static_cast<int>(index / width);
        int x = static_cast<int>(index % width);
        const int y = topDown ? height - 1 - row : row;
        if (rightToLeft)
            x = width - 1 - x;
        if (mapped) {
            image.SetPixelIndex(x, y, p[0]);
            return;
        }
        // True colour is written as three bytes a pixel in the file's own byte order; 15- and
        // 16-bit values are expanded through From555 first.
        uint8_t* out = image.Row(y) + 3 * x;
        if (pixelBytes == 2) {
            const PixelColor c = From555(p[0] | p[1] << 8);
            out[0] = c.blue;
            out[1] = c.green;
            out[2] = c.red;
        } else {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            if (withAlpha) {
                image.AlphaSet(x, y, p[3]);
                // Remembers whether any alpha byte is non-zero, for the check after the loop.
                anyAlpha |= p[3] != 0;
            }
        }
    };
    uint64_t index = 0;
    // Every branch advances index towards pixels. A truncated stream makes in.Ok() fail, and the
    // decoder returns false partway through the image.
    while (index < pixels) {
        if (!rle) {
            auto p = in.Bytes(pixelBytes);
            if (!in.Ok())
                return false;
            store(index++, p.data());
            continue;
        }
        const uint8_t header = in.U8();
        // The low seven bits hold the count minus one, so one packet covers 1 to 128 pixels.
        // Header 0x83, for example, is a run of four copies of one pixel.
        const int count = (header & 0x7F) + 1;
        if (header & 0x80) {
            auto p = in.Bytes(pixelBytes);
            if (!in.Ok())
                return false;
            // Runs and raw packets that reach past the last pixel are cut off at pixels.
            for (int i = 0; i < count && index < pixels; ++i)
                store(index++, p.data());
        } else {
            for (int i = 0; i < count && index < pixels; ++i) {
                auto p = in.Bytes(pixelBytes);
                if (!in.Ok())
                    return false;
                store(index++, p.data());
            }
        }
    }
    // Many writers leave the fourth byte zero: no alpha then.
    if (withAlpha && !anyAlpha)
        image.AlphaDelete();
    return true;
}

// Writes an uncompressed TGA. Images of 8 bits or fewer without alpha become colour-mapped with a
// 24-bit map; all others become 24-bit true colour, or 32-bit when there is alpha.
bool EncodeTga(const RasterImage& image, std::vector<uint8_t>& out)
{
    const int width = image.Width(), height = image.Height();
    // The header keeps each side in 16 bits.
    if (width > 0xFFFF || height > 0xFFFF)
        return false;
    const bool mapped = image.Bpp() <= 8 && !image.HasAlpha();
    const bool alpha = image.HasAlpha();
    out.clear();
    PutU8(out, 0);
    PutU8(out, mapped ? 1 : 0);
    PutU8(out, mapped ? Mapped : TrueColour);
    PutU16le(out, 0);
    PutU16le(out, mapped ? image.PaletteSize() : 0);
    PutU8(out, mapped ? 24 : 0);
    PutU16le(out, 0);
    PutU16le(out, 0);
    PutU16le(out, width);
    PutU16le(out, height);
    PutU8(out, mapped ? 8 : alpha ? 32 : 24);
    // The low four descriptor bits give the alpha bits per pixel. Bit 5 stays clear, so readers
    // take the rows as bottom first.
    PutU8(out, alpha ? 8 : 0); // bottom-left origin
    if (mapped) {
        for (const PixelColor& c : image.Palette()) {
            out.push_back(c.blue);
            out.push_back(c.green);
            out.push_back(c.red);
        }
    }
    // Rows go out from y 0 upwards, matching the bottom-left origin set in the descriptor.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (mapped) {
                out.push_back(image.GetPixelIndex(x, y));
                continue;
            }
            const PixelColor c = image.GetPixelColor(x, y);
            out.push_back(c.blue);
            out.push_back(c.green);
            out.push_back(c.red);
            if (alpha)
                out.push_back(c.alpha);
        }
    }
    return true;
}

} // namespace slidecaster::formats
