// The square-pixel width of a stored frame.
#include "output/PixelAspect.h"

#include <cstdint>

namespace slidecaster {

int SquarePixelWidth(int storedWidth, PixelAspect pixel)
{
    const std::int64_t num = pixel.num, den = pixel.den;
    if (storedWidth <= 0 || num <= 0 || den <= 0 || num == den || num > 4 * den || den > 4 * num)
        return storedWidth;
    // Even and nearest: round storedWidth * num / den to a whole number of pixel pairs.
    const std::int64_t pairs = (storedWidth * num + den) / (2 * den);
    return static_cast<int>(pairs < 1 ? 2 : 2 * pairs);
}

} // namespace slidecaster
