// Icon and cursor files: the largest, deepest picture of the directory, stored as a DIB or a PNG.
#include "codec/ByteReader.h"
#include "codec/formats/Formats.h"

namespace slidecaster::formats {

bool DecodeIco(std::span<const uint8_t> data, RasterImage& image)
{
    ByteReader in(data);
    const uint16_t reserved = in.U16le();
    const uint16_t kind = in.U16le();
    const uint16_t count = in.U16le();
    if (!in.Ok() || reserved != 0 || (kind != 1 && kind != 2) || count == 0)
        return false;
    int best = -1;
    int64_t bestScore = -1;
    uint32_t bestOffset = 0, bestSize = 0;
    for (int i = 0; i < count; ++i) {
        // A stored width byte of 0 means 256; any other value is taken as read, so the byte is
        // read again from the data.
        const int width = in.U8() ? data[in.Position() - 1] : 256;
        const int height = in.U8() ? data[in.Position() - 1] : 256;
        in.Skip(4); // colours, reserved, planes or hot spot
        const uint16_t bits = in.U16le();
        const uint32_t size = in.U32le();
        const uint32_t offset = in.U32le();
        if (!in.Ok())
            return false;
        // Entries whose picture would run past the end of the data are skipped instead of failing
        // the whole file.
        if (offset >= data.size() || size > data.size() - offset)
            continue;
        // Area dominates and bit depth only breaks ties: 32x32 at 32 bits scores 65568, 48x48 at 4
        // bits scores 147460 and wins. With equal scores the earlier entry stays, because the test
        // is strictly greater.
        const int64_t score = int64_t(width) * height * 64 + bits;
        if (score > bestScore) {
            bestScore = score;
            best = i;
            bestOffset = offset;
            bestSize = size;
        }
    }
    if (best < 0)
        return false;
    const auto picture = data.subspan(bestOffset, bestSize);
    static constexpr uint8_t pngSignature[4] = { 0x89, 'P', 'N', 'G' };
    const bool png = picture.size() >= 4 && std::equal(pngSignature, pngSignature + 4, picture.begin());
    // A picture that opens with the PNG signature is decoded as PNG; anything else goes to the DIB
    // decoder.
    return png ? DecodePng(picture, image) : DecodeDib(picture, 0, true, image);
}

bool EncodeIco(const RasterImage& image, std::vector<uint8_t>& out)
{
    // One 32-bit picture with its alpha and an AND mask for readers that ignore alpha.
    const int width = image.Width(), height = image.Height();
    // The directory stores each side in one byte, where 0 means 256, so larger pictures cannot be
    // described.
    if (width > 256 || height > 256)
        return false;
    // Mask rows hold one bit per pixel, padded to 4 bytes: a width of 20 gives (20+31)/32*4 = 4
    // bytes.
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t bitsBytes = static_cast<size_t>(width) * height * 4 + maskStride * height;
    const uint32_t dibSize = static_cast<uint32_t>(40 + bitsBytes);
    out.clear();
    PutU16le(out, 0);
    PutU16le(out, 1);
    PutU16le(out, 1);
    PutU8(out, width == 256 ? 0 : width);
    PutU8(out, height == 256 ? 0 : height);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU16le(out, 1);
    PutU16le(out, 32);
    PutU32le(out, dibSize);
    // The picture starts right after the 6-byte file header and the single 16-byte directory
    // entry.
    PutU32le(out, 6 + 16);
    PutU32le(out, 40);
    PutU32le(out, static_cast<uint32_t>(width));
    // An icon DIB's height counts the colour rows and the mask rows together.
    PutU32le(out, static_cast<uint32_t>(height * 2));
    PutU16le(out, 1);
    PutU16le(out, 32);
    PutU32le(out, 0);
    PutU32le(out, static_cast<uint32_t>(bitsBytes));
    PutU32le(out, 0);
    PutU32le(out, 0);
    PutU32le(out, 0);
    PutU32le(out, 0);
    std::vector<uint8_t> mask(maskStride * height, 0);
    // Rows are written from y = 0 up. The decoders here store the top picture row at height - 1,
    // so this gives the bottom-up order a DIB expects without a flip.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PixelColor c = image.GetPixelColor(x, y);
            if (image.IsTransparent(x, y))
                c.alpha = 0;
            out.push_back(c.blue);
            out.push_back(c.green);
            out.push_back(c.red);
            out.push_back(c.alpha);
            if (c.alpha == 0)
                mask[y * maskStride + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    }
    out.insert(out.end(), mask.begin(), mask.end());
    return true;
}

} // namespace slidecaster::formats
