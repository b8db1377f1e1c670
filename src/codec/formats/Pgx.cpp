// PGX, the JPEG 2000 test format: one grey component, 1 to 32 bits, either byte order, signed or not.
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <string>

namespace slidecaster::formats {

bool DecodePgx(std::span<const uint8_t> data, RasterImage& image)
{
    // p is the single read cursor shared by both lambdas and the header checks below, so each step
    // must run in file order.
    size_t p = 0;
    auto spaces = [&] {
        while (p < data.size() && (data[p] == ' ' || data[p] == '\t'))
            ++p;
    };
    // Reads decimal digits into a 64-bit accumulator and stops once it passes 32 bits; it returns
    // false then, or when no digit was found, so "4294967296" fails.
    auto number = [&](uint32_t& value) {
        spaces();
        uint64_t v = 0;
        const size_t start = p;
        while (p < data.size() && data[p] >= '0' && data[p] <= '9' && v <= 0xFFFFFFFFu)
            v = v * 10 + (data[p++] - '0');
        value = static_cast<uint32_t>(v);
        return p > start && v <= 0xFFFFFFFFu;
    };
    if (data.size() < 4 || data[0] != 'P' || data[1] != 'G')
        return false;
    p = 2;
    spaces();
    if (p + 2 > data.size())
        return false;
    // ML marks the most significant byte first and LM the least; anything else is rejected.
    const bool bigEndian = data[p] == 'M' && data[p + 1] == 'L';
    if (!bigEndian && !(data[p] == 'L' && data[p + 1] == 'M'))
        return false;
    p += 2;
    bool isSigned = false;
    // Each sign character overwrites the last, so only the final + or - counts.
    for (spaces(); p < data.size() && (data[p] == '+' || data[p] == '-'); spaces())
        isSigned = data[p++] == '-';
    uint32_t depth = 0, width = 0, height = 0;
    if (!number(depth) || !number(width) || !number(height) || depth < 1 || depth > 32)
        return false;
    spaces();
    if (p < data.size() && data[p] == '\r')
        ++p;
    if (p >= data.size() || data[p] != '\n')
        return false;
    ++p;
    if (!DimensionsAcceptable(width, height))
        return false;
    // Samples occupy 1, 2 or 4 bytes, so depth 12 reads two bytes a pixel.
    const int sampleBytes = depth <= 8 ? 1 : depth <= 16 ? 2 : 4;
    // The product is computed in 64 bits so the size check can't wrap before it is compared with
    // the bytes left after the header.
    if (uint64_t(width) * height * sampleBytes > data.size() - p)
        return false;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), 8, ImageType::Pgx))
        return false;
    const uint64_t maximum = (uint64_t(1) << depth) - 1;
    const uint8_t* sample = data.data() + p;
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t x = 0; x < width; ++x, sample += sampleBytes) {
            uint64_t v = 0;
            // Builds the sample so the first file byte is the most significant when big-endian and
            // the least significant otherwise.
            for (int i = 0; i < sampleBytes; ++i)
                v |= uint64_t(sample[bigEndian ? i : sampleBytes - 1 - i]) << (8 * (sampleBytes - 1 - i));
            v &= maximum;
            // At depth 8 a stored -128 (0x80) becomes 0 and 127 (0x7F) becomes 255 before scaling.
            if (isSigned) // two's complement of `depth` bits, shifted to start at 0
                v = (v + (uint64_t(1) << (depth - 1))) & maximum;
            // The first file row fills the highest image row; values scale to 0..255, so at 12
            // bits 4095 gives 255.
            image.SetPixelIndex(static_cast<int>(x), static_cast<int>(height - 1 - row),
                static_cast<uint8_t>(v * 255 / maximum));
        }
    }
    return true;
}

bool EncodePgx(const RasterImage& image, std::vector<uint8_t>& out)
{
    // The header declares big-endian, unsigned and 8 bits, so each pixel is one luminance byte and
    // byte order never matters.
    const std::string header
        = "PG ML + 8 " + std::to_string(image.Width()) + " " + std::to_string(image.Height()) + "\n";
    out.assign(header.begin(), header.end());
    // Rows go out from the highest index down, matching the order DecodePgx fills them.
    for (int y = image.Height() - 1; y >= 0; --y)
        for (int x = 0; x < image.Width(); ++x)
            out.push_back(Luminance(image.GetPixelColor(x, y)));
    return true;
}

} // namespace slidecaster::formats
