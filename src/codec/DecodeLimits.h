// The size limits every picture decoder checks before it allocates.
#pragma once

#include <cstdint>

namespace slidecaster {

// Largest picture any decoder accepts, in pixels (default 2^27, e.g. 16384 x 8192). Fuzzers lower it.
uint64_t DecodePixelLimit();
void SetDecodePixelLimit(uint64_t pixels);

// Largest width or height accepted on its own.
inline constexpr int64_t kMaxDimension = 1 << 18;

// True when width x height is a picture a decoder may allocate: both positive, neither above
// kMaxDimension, the product within the pixel limit.
bool DimensionsAcceptable(int64_t width, int64_t height);

// Largest picture decoded straight to a reduced size (PNG and TIFF row by row, JPEG by DCT scaling):
// there memory follows the reduced size, and only the decoding time grows with the picture.
inline constexpr int64_t kMaxReducedDecodePixels = int64_t(1) << 30;

// True when width x height may be decoded to a reduced size: both positive, neither above
// kMaxDimension, the product within kMaxReducedDecodePixels.
bool ReducedDimensionsAcceptable(int64_t width, int64_t height);

// True when width x height is acceptable for decoding reduced by `factor` (clamped to 1..4096) and
// the reduced size, which is allocated, passes DimensionsAcceptable.
bool ReductionAcceptable(int64_t width, int64_t height, int factor);

} // namespace slidecaster
