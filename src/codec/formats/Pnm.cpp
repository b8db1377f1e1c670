// Portable any-maps: P1 to P6, ASCII and binary, 8 and 16 bits a sample.
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <string>

namespace slidecaster::formats {

namespace {

// Cursor over a PNM header and ASCII raster; position_ starts at 2, past the P and the kind digit,
// and only moves forward.
class Tokens {
public:
    explicit Tokens(std::span<const uint8_t> data)
        : data_(data)
    {
    }

    // The next unsigned decimal number after white space and comments; false at the end or on junk.
    bool Number(uint32_t& value)
    {
        // Digits accumulate in 64 bits and fail once the value passes 32 bits, so "4294967296"
        // counts as junk.
        SkipSpace();
        if (position_ >= data_.size() || data_[position_] < '0' || data_[position_] > '9')
            return false;
        uint64_t v = 0;
        while (position_ < data_.size() && data_[position_] >= '0' && data_[position_] <= '9') {
            v = v * 10 + (data_[position_++] - '0');
            if (v > 0xFFFFFFFFu)
                return false;
        }
        value = static_cast<uint32_t>(v);
        return true;
    }
    // One bit of a P1 raster: digits need no separators there.
    bool Bit(uint8_t& bit)
    {
        // White space and # comments are skipped, so "0101" and "0 1 0 1" give the same four bits.
        SkipSpace();
        if (position_ >= data_.size() || (data_[position_] != '0' && data_[position_] != '1'))
            return false;
        bit = data_[position_++] - '0';
        return true;
    }
    // After the header: exactly one white-space byte precedes a binary raster.
    bool EndHeader()
    {
        // No SkipSpace here, because skipping more would swallow raster bytes that happen to look
        // like white space.
        if (position_ >= data_.size() || !IsSpace(data_[position_]))
            return false;
        ++position_;
        return true;
    }
    size_t Position() const { return position_; }
    size_t Remaining() const { return data_.size() - position_; }

private:
    static bool IsSpace(uint8_t c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    void SkipSpace()
    {
        while (position_ < data_.size()) {
            // A comment runs up to the newline, which the next pass then skips as white space.
            if (data_[position_] == '#') {
                while (position_ < data_.size() && data_[position_] != '\n')
                    ++position_;
            } else if (IsSpace(data_[position_])) {
                ++position_;
            } else {
                break;
            }
        }
    }

    std::span<const uint8_t> data_;
    size_t position_ = 2;
};

} // namespace

bool DecodePnm(std::span<const uint8_t> data, RasterImage& image)
{
    if (data.size() < 3 || data[0] != 'P' || data[1] < '1' || data[1] > '6')
        return false;
    // Kinds 1 to 3 are ASCII and 4 to 6 binary; 1 and 4 are bitmaps, and 3 and 6 carry three
    // channels.
    const int kind = data[1] - '0';
    const bool ascii = kind <= 3;
    const bool bitmap = kind == 1 || kind == 4;
    const int channels = (kind == 3 || kind == 6) ? 3 : 1;
    Tokens tokens(data);
    // Bitmaps have no maximum field, so maximum stays 1 for them.
    uint32_t width = 0, height = 0, maximum = 1;
    if (!tokens.Number(width) || !tokens.Number(height) || (!bitmap && !tokens.Number(maximum)))
        return false;
    if (maximum == 0 || maximum > 65535 || !DimensionsAcceptable(width, height))
        return false;
    if (!ascii && !tokens.EndHeader())
        return false;
    // Values above 255 need two bytes, read most significant first.
    const int sampleBytes = maximum > 255 ? 2 : 1;
    const uint64_t samples = uint64_t(width) * height * channels;
    // Bitmap rows are packed and padded to whole bytes, so width 10 takes 2 bytes.
    const uint64_t rowBytes = bitmap ? (uint64_t(width) + 7) / 8 : uint64_t(width) * channels * sampleBytes;
    // ASCII samples take a digit each (bits) or a digit and a separator; binary ones their size.
    const uint64_t needed = ascii ? (bitmap ? samples : samples * 2 - 1) : rowBytes * height;
    if (needed > tokens.Remaining())
        return false;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height),
            channels == 3 ? 24
                : bitmap  ? 1
                          : 8,
            ImageType::Pnm))
        return false;
    if (bitmap) { // 1 is black
        image.SetPaletteColor(0, { 255, 255, 255, 255 });
        image.SetPaletteColor(1, { 0, 0, 0, 255 });
    }
    const uint8_t* raster = data.data() + tokens.Position();
    // Values above the maximum are clamped, then scaled: with maximum 65535, 32768 becomes 127;
    // with maximum 15, 15 becomes 255.
    auto scale = [maximum](uint32_t v) { return static_cast<uint8_t>(std::min(v, maximum) * 255 / maximum); };
    for (uint32_t row = 0; row < height; ++row) {
        // The first file row fills the highest image row.
        const int y = static_cast<int>(height - 1 - row);
        const uint8_t* line = raster + row * rowBytes;
        for (uint32_t x = 0; x < width; ++x) {
            if (bitmap) {
                uint8_t bit = 0;
                if (ascii ? !tokens.Bit(bit) : false)
                    return false;
                if (!ascii)
                    bit = (line[x >> 3] >> (7 - (x & 7))) & 1;
                image.SetPixelIndex(static_cast<int>(x), y, bit);
                continue;
            }
            uint8_t value[3];
            for (int c = 0; c < channels; ++c) {
                uint32_t v = 0;
                if (ascii) {
                    if (!tokens.Number(v))
                        return false;
                } else {
                    const uint8_t* p = line + (uint64_t(x) * channels + c) * sampleBytes;
                    v = sampleBytes == 2 ? (p[0] << 8 | p[1]) : p[0];
                }
                value[c] = scale(v);
            }
            // Samples arrive red, green, blue and are stored in reverse order in the 24-bit row.
            if (channels == 3) {
                uint8_t* out = image.Row(y) + 3 * x;
                out[0] = value[2];
                out[1] = value[1];
                out[2] = value[0];
            } else {
                // The scaled grey value is stored as the 8-bit pixel index.
                image.SetPixelIndex(static_cast<int>(x), y, value[0]);
            }
        }
    }
    return true;
}

bool EncodePnm(const RasterImage& image, std::vector<uint8_t>& out)
{
    // Only images of 8 bpp or less that pass IsGrayPalette go out as P5; all others go out as P6,
    // and both use maximum 255.
    const bool grey = image.Bpp() <= 8 && image.IsGrayPalette();
    const int width = image.Width(), height = image.Height();
    const std::string header = std::string(grey ? "P5" : "P6") + "\n" + std::to_string(width) + " "
        + std::to_string(height) + "\n255\n";
    out.assign(header.begin(), header.end());
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const PixelColor c = image.GetPixelColor(x, y);
            if (grey) {
                // Only the green channel is written for each grey pixel.
                out.push_back(c.green);
            } else {
                out.push_back(c.red);
                out.push_back(c.green);
                out.push_back(c.blue);
            }
        }
    }
    return true;
}

} // namespace slidecaster::formats
