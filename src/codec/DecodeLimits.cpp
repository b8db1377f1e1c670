// The decoders' pixel limit.
#include "codec/DecodeLimits.h"

#include <algorithm>
#include <atomic>

namespace slidecaster {

namespace {
// Relaxed ordering suffices, since the limit is a lone value with no other data tied to it.
std::atomic<uint64_t> pixelLimit { uint64_t(1) << 27 };
}

uint64_t DecodePixelLimit()
{
    return pixelLimit.load(std::memory_order_relaxed);
}

void SetDecodePixelLimit(uint64_t pixels)
{
    pixelLimit.store(pixels, std::memory_order_relaxed);
}

bool DimensionsAcceptable(int64_t width, int64_t height)
{
    // Checking each side first keeps the product within 2^36, so the 64-bit multiplication cannot
    // overflow.
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        return false;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= DecodePixelLimit();
}

bool ReducedDimensionsAcceptable(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        return false;
    return width * height <= kMaxReducedDecodePixels;
}

// The full size must pass the reduced-decode bound and the reduced size the pixel limit; e.g.
// 32768 x 32768 is exactly 2^30, and at factor 4 it becomes 8192 x 8192 = 2^26, accepted.
bool ReductionAcceptable(int64_t width, int64_t height, int factor)
{
    const int64_t f = std::clamp(factor, 1, 4096);
    return ReducedDimensionsAcceptable(width, height)
        && DimensionsAcceptable((width + f - 1) / f, (height + f - 1) / f);
}

} // namespace slidecaster
