// The shape of a video's pixels, and the square-pixel width its frames are drawn at.
#pragma once

namespace slidecaster {

// Width : height of one stored pixel (8:9 for 720x480 shown at 4:3); 1:1 for square pixels.
struct PixelAspect {
    int num = 1;
    int den = 1;
};

// The width `storedWidth` columns of `pixel`-shaped pixels show at, to the nearest even number (I420
// needs even sizes). The stored width itself for square pixels and for shapes that make no sense
// (zero or negative terms, more than 4:1 either way).
int SquarePixelWidth(int storedWidth, PixelAspect pixel);

} // namespace slidecaster
