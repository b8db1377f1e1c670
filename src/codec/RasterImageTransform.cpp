// The raster image's pixel operations: resampling, cropping, turning, alpha stripping and mixing.
#include "codec/DecodeLimits.h"
#include "codec/RasterImage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace slidecaster {

namespace {

uint8_t ClampByte(int64_t v)
{
    // Clamping before the narrowing cast stops out-of-range sums from wrapping around.
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

bool RasterImage::CreateLike(RasterImage& target, int width, int height) const
{
    // Create fails for sizes outside the limits. The grey palette it makes is then overwritten by
    // this image's palette.
    if (!target.Create(width, height, bpp_, type_))
        return false;
    target.palette_ = palette_;
    // The alpha plane is not copied; each caller builds its own.
    target.opacity_ = opacity_;
    target.transIndex_ = transIndex_;
    target.transColorSet_ = transColorSet_;
    target.transColor_ = transColor_;
    return true;
}

// Works by pulling: each target pixel (x, y) reads the source pixel at map(x, y), so map must
// return coordinates inside this image.
template <typename Map> void RasterImage::Remap(int width, int height, Map map)
{
    RasterImage target;
    if (!CreateLike(target, width, height))
        return; // same pixel count as this image, so it fits the limits
    if (HasAlpha())
        target.alpha_.resize(static_cast<size_t>(width) * height);
    // Square tiles keep both the rows read and the rows written in cache during quarter turns.
    constexpr int tile = 64;
    for (int y0 = 0; y0 < height; y0 += tile) {
        for (int x0 = 0; x0 < width; x0 += tile) {
            const int y1 = std::min(height, y0 + tile), x1 = std::min(width, x0 + tile);
            for (int y = y0; y < y1; ++y) {
                uint8_t* out = target.Row(y);
                uint8_t* alphaOut = HasAlpha() ? target.AlphaRow(y) : nullptr;
                for (int x = x0; x < x1; ++x) {
                    const auto [sx, sy] = map(x, y);
                    if (bpp_ == 24)
                        std::memcpy(
                            out + 3 * static_cast<size_t>(x), Row(sy) + 3 * static_cast<size_t>(sx), 3);
                    else
                        target.SetPixelIndex(x, y, GetPixelIndex(sx, sy));
                    if (alphaOut)
                        alphaOut[x] = AlphaRow(sy)[sx];
                }
            }
        }
    }
    *this = std::move(target);
}

bool RasterImage::Flip()
{
    if (!IsValid())
        return false;
    const int h = height_;
    // Row y reads row h - 1 - y. With h = 4, row 0 reads row 3.
    Remap(width_, height_, [h](int x, int y) { return std::pair(x, h - 1 - y); });
    return true;
}

bool RasterImage::Mirror()
{
    if (!IsValid())
        return false;
    const int w = width_;
    Remap(width_, height_, [w](int x, int y) { return std::pair(w - 1 - x, y); });
    return true;
}

bool RasterImage::Rotate180()
{
    if (!IsValid())
        return false;
    const int w = width_, h = height_;
    Remap(width_, height_, [w, h](int x, int y) { return std::pair(w - 1 - x, h - 1 - y); });
    return true;
}

bool RasterImage::RotateLeft()
{
    if (!IsValid())
        return false;
    const int h = height_;
    // The target is height_ wide and width_ high. Target (x, y) reads source (y, h - 1 - x). With
    // h = 2, target (0, 0) reads source (0, 1).
    Remap(height_, width_, [h](int x, int y) { return std::pair(y, h - 1 - x); });
    return true;
}

bool RasterImage::RotateRight()
{
    if (!IsValid())
        return false;
    const int w = width_;
    // Target (x, y) reads source (w - 1 - y, x). With w = 3, target (0, 0) reads source (2, 0).
    Remap(height_, width_, [w](int x, int y) { return std::pair(w - 1 - y, x); });
    return true;
}

void RasterImage::ApplyOrientation(int orientation)
{
    // Orientation 1 and any value outside 2 to 8 leave the image unchanged. The results of the
    // steps are not checked.
    switch (orientation) {
    case 2:
        Mirror();
        break;
    case 3:
        Rotate180();
        break;
    case 4:
        Flip();
        break;
    case 5: // transpose
        // Each of the two-step cases is a quarter turn followed by Mirror on the turned image.
        RotateRight();
        Mirror();
        break;
    case 6:
        RotateRight();
        break;
    case 7: // transverse
        RotateLeft();
        Mirror();
        break;
    case 8:
        RotateLeft();
        break;
    default:
        break;
    }
}

bool RasterImage::Crop(int left, int top, int right, int bottom)
{
    if (!IsValid())
        return false;
    // Clamping comes before the emptiness test. For example, left and right both past the width
    // become equal and the call returns false.
    left = std::clamp(left, 0, width_);
    right = std::clamp(right, 0, width_);
    top = std::clamp(top, 0, height_);
    bottom = std::clamp(bottom, 0, height_);
    if (left == right || top == bottom)
        return false;
    // Reversed bounds are allowed. Crop(8, 0, 2, 5) keeps columns 2 to 7.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Top-down row `top + t` is bottom-up row height - 1 - top - t; the new bottom row is old row
    // height - bottom.
    const int firstRow = height_ - bottom;
    Remap(right - left, bottom - top,
        [left, firstRow](int x, int y) { return std::pair(left + x, firstRow + y); });
    return true;
}

bool RasterImage::Resample(int width, int height)
{
    if (!IsValid() || width <= 0 || height <= 0)
        return false;
    // The same size returns true without any work.
    if (width == width_ && height == height_)
        return true;
    RasterImage target;
    try {
        if (!CreateLike(target, width, height))
            return false;
    } catch (const std::bad_alloc&) {
        // bad_alloc from Create's allocation leaves this image untouched.
        return false;
    }
    // Source pixels per target pixel, so a value above 1 means shrinking.
    const float xScale = static_cast<float>(width_) / static_cast<float>(width);
    const float yScale = static_cast<float>(height_) / static_cast<float>(height);
    // Area averaging is used only for 24-bit images shrinking on both axes. Every other case goes
    // bilinear; palette images then store the nearest palette entry.
    if (bpp_ == 24 && width < width_ && height < height_)
        ResampleAreaAverage(target, xScale, yScale);
    else
        ResampleBilinear(target, xScale, yScale);
    // Alpha is resampled by nearest neighbour: the plane takes the source value at the truncated
    // position, clamped to the last row and column.
    if (HasAlpha()) {
        target.alpha_.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const int sy = std::min(static_cast<int>(static_cast<float>(y) * yScale), height_ - 1);
            uint8_t* out = target.AlphaRow(y);
            for (int x = 0; x < width; ++x) {
                const int sx = std::min(static_cast<int>(static_cast<float>(x) * xScale), width_ - 1);
                out[x] = AlphaRow(sy)[sx];
            }
        }
    }
    *this = std::move(target);
    return true;
}

// Area averaging for a true-colour image shrinking in both directions. Sums carry the weight
// A = 1000 per full pixel; a source row or column straddling two target rows or columns is split by
// its fractional position. Target pixels are written when their last contribution arrives.
bool RasterImage::ResampleAreaAverage(RasterImage& target, float xScale, float yScale) const
{
    // Worked case for xScale 2.5: endX starts at 1.5. Columns 0 and 1 go wholly to u = 0. Column 2
    // splits 500/500 between u = 0 and u = 1, and endX becomes 4.0. Columns 3 and 4 go wholly to u
    // = 1, so u = 1 gathers weight 2500, which is A * 2.5.
    constexpr int64_t A = 1000;
    const int newWidth = target.width_, newHeight = target.height_;
    // One slot per target pixel, one for the pixel after the last (it receives the share past the
    // right edge) and one spare that float rounding may reach; the spare slots are never written out.
    const size_t slots = static_cast<size_t>(newWidth) + 2;
    // accu holds the sums for target row v. carry holds row v + 1's share from a split source row.
    // They swap when row v is finished.
    std::vector<int64_t> accu(3 * slots, 0), carry(3 * slots, 0);
    // The total weight one target pixel gathers is A * xScale * yScale, so dividing by it gives
    // the average. For 2.5 by 2 that is 5000. The minimum of 1 avoids a division by zero.
    const int64_t scale = std::max<int64_t>(1, static_cast<int64_t>(static_cast<float>(A) * xScale * yScale));
    // Clamping u sends shares past the right edge into the spare slots rather than out of the
    // vector.
    auto slot = [newWidth](int u) { return 3 * static_cast<size_t>(std::min(u, newWidth)); };
    auto put = [&](int u, int v, const int64_t* sums) {
        // Slots past the right or bottom edge are never written to the target.
        if (u >= newWidth || v >= newHeight)
            return;
        uint8_t* p = target.Row(v) + 3 * static_cast<size_t>(u);
        for (int j = 0; j < 3; ++j)
            p[j] = ClampByte(sums[j] / scale);
    };

    int v = 0;
    float endY = yScale - 1.0f;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* source = Row(y);
        int u = 0;
        float endX = xScale - 1.0f;
        // endY is where target row v ends, minus one, so any y below it lies wholly in row v.
        if (static_cast<float>(y) < endY) { // the whole source row lies in target row v
            for (int x = 0; x < width_; ++x, source += 3) {
                const size_t i = slot(u);
                if (static_cast<float>(x) < endX) {
                    for (int j = 0; j < 3; ++j)
                        accu[i + j] += source[j] * A;
                } else { // split between target pixels u and u + 1
                    const auto wx
                        = static_cast<int64_t>((static_cast<float>(x) - endX) * static_cast<float>(A));
                    for (int j = 0; j < 3; ++j) {
                        accu[i + j] += (A - wx) * source[j];
                        accu[i + 3 + j] += wx * source[j];
                    }
                    endX += xScale;
                    ++u;
                }
            }
        } else { // the source row is split between target rows v and v + 1
            // wy is the share of this source row, in thousandths, that belongs to row v + 1.
            const auto wy = static_cast<int64_t>((static_cast<float>(y) - endY) * static_cast<float>(A));
            for (int x = 0; x < width_; ++x, source += 3) {
                const size_t i = slot(u);
                if (static_cast<float>(x) < endX) {
                    for (int j = 0; j < 3; ++j) {
                        accu[i + j] += (A - wy) * source[j];
                        carry[i + j] += wy * source[j];
                    }
                } else { // split four ways
                    const auto wx
                        = static_cast<int64_t>((static_cast<float>(x) - endX) * static_cast<float>(A));
                    for (int j = 0; j < 3; ++j) {
                        // The product of two weights is divided by A once, so the four parts still
                        // sum to A * source.
                        accu[i + j] += (A - wy) * (A - wx) * source[j] / A;
                        carry[i + j] += wy * (A - wx) * source[j] / A;
                        accu[i + 3 + j] += (A - wy) * wx * source[j] / A;
                        // An assignment, not an addition: after the swap, carry still holds the
                        // finished row's sums. This write starts slot u + 1 fresh for the next
                        // row, and slot 0 is zeroed after the swap.
                        carry[i + 3 + j] = wy * wx * source[j] / A;
                    }
                    // Pixel u of row v is complete once its last split column in a split row
                    // arrives.
                    put(u, v, &accu[i]);
                    endX += xScale;
                    ++u;
                }
            }
            // Float rounding can leave pixels at the end of the row without their last split. They
            // are written with the sums they have.
            for (; u < newWidth; ++u) // not completed because of rounding
                put(u, v, &accu[slot(u)]);
            std::swap(accu, carry);
            carry[0] = carry[1] = carry[2] = 0;
            endY += yScale;
            ++v;
        }
    }
    if (v < newHeight) { // the last row was not completed because of rounding
        for (int u = 0; u < newWidth; ++u)
            put(u, v, &accu[slot(u)]);
    }
    return true;
}

// Samples the source at (x * xScale, y * yScale) and blends the four neighbours. The neighbours
// are clamped to the last row and column, so edges repeat. For example, fx = 2.25 blends 0.75 of
// column 2 with 0.25 of column 3.
void RasterImage::ResampleBilinear(RasterImage& target, float xScale, float yScale) const
{
    const int xMax = width_ - 1, yMax = height_ - 1;
    auto colour = [this](int x, int y) {
        if (bpp_ == 24) {
            const uint8_t* p = Row(y) + 3 * static_cast<size_t>(x);
            return PixelColor { p[0], p[1], p[2], 255 };
        }
        const uint8_t index = GetPixelIndex(x, y);
        return index < palette_.size() ? palette_[index] : PixelColor {};
    };
    for (int y = 0; y < target.height_; ++y) {
        const float fy = static_cast<float>(y) * yScale;
        const int iy = static_cast<int>(fy);
        const int iy1 = std::min(iy + 1, yMax);
        const float dy = fy - static_cast<float>(iy);
        for (int x = 0; x < target.width_; ++x) {
            const float fx = static_cast<float>(x) * xScale;
            const int ix = std::min(static_cast<int>(fx), xMax);
            const int ix1 = std::min(ix + 1, xMax);
            const float dx = fx - static_cast<float>(ix);
            const PixelColor c1 = colour(ix, std::min(iy, yMax)), c2 = colour(ix1, std::min(iy, yMax));
            const PixelColor c3 = colour(ix, iy1), c4 = colour(ix1, iy1);
            auto mix = [dx, dy](uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
                const float value = (v1 * (1 - dy) + v3 * dy) * (1 - dx) + (v2 * (1 - dy) + v4 * dy) * dx;
                // The blend is truncated, not rounded, before clamping.
                return ClampByte(static_cast<int64_t>(value));
            };
            PixelColor out { mix(c1.blue, c2.blue, c3.blue, c4.blue),
                mix(c1.green, c2.green, c3.green, c4.green), mix(c1.red, c2.red, c3.red, c4.red), 255 };
            // The output alpha is 255, and a palette target stores the nearest entry.
            target.SetPixelColor(x, y, out);
        }
    }
}

bool RasterImage::AlphaStrip()
{
    if (!IsValid())
        return false;
    if (!HasAlpha())
        return true;
    // Palette images become true colour first. If that conversion fails, the image is unchanged.
    if (bpp_ != 24 && !ConvertToTrueColor())
        return false;
    // The background is the transparent colour, which after conversion includes the colour taken
    // from the transparent index.
    const PixelColor t = transColor_;
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = Row(y);
        const uint8_t* alpha = AlphaRow(y);
        for (int x = 0; x < width_; ++x, p += 3) {
            // Opacity scales each alpha before blending. With alpha 128, opacity 255, background 0
            // and value 200, the result is 200 * 128 / 255 = 100.
            const int a = alpha[x] * opacity_ / 255;
            p[0] = static_cast<uint8_t>((t.blue * (255 - a) + p[0] * a) / 255);
            p[1] = static_cast<uint8_t>((t.green * (255 - a) + p[1] * a) / 255);
            p[2] = static_cast<uint8_t>((t.red * (255 - a) + p[2] * a) / 255);
        }
    }
    AlphaDelete();
    return true;
}

bool RasterImage::Mix(const RasterImage& source, MixMode mode, int xOffset, int yOffset)
{
    if (!IsValid() || !source.IsValid() || mode != MixMode::SourceBlend)
        return false;
    // This pixel x takes source pixel x + xOffset, so x runs over [-xOffset, source width - xOffset).
    const int x0 = static_cast<int>(std::max<int64_t>(0, -int64_t(xOffset)));
    const int x1 = static_cast<int>(std::min<int64_t>(width_, int64_t(source.width_) - xOffset));
    const int y0 = static_cast<int>(std::max<int64_t>(0, -int64_t(yOffset)));
    const int y1 = static_cast<int>(std::min<int64_t>(height_, int64_t(source.height_) - yOffset));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int sx = x + xOffset, sy = y + yOffset;
            // Source pixels that are transparent by colour, index or zero alpha are skipped.
            if (source.IsTransparent(sx, sy))
                continue;
            PixelColor s = source.GetPixelColor(sx, sy);
            if (source.HasAlpha()) {
                // Opacity applies only when the source has an alpha plane. Otherwise the source is
                // copied as opaque.
                const int a = s.alpha * source.opacity_ / 255;
                if (a == 0)
                    continue;
                if (a < 255) {
                    const PixelColor d = GetPixelColor(x, y);
                    // Divides by 256. With a = 128, source 200 and destination 100, the result is
                    // (25600 + 12700) / 256 = 149.
                    s.blue = static_cast<uint8_t>((s.blue * a + d.blue * (255 - a)) / 256);
                    s.green = static_cast<uint8_t>((s.green * a + d.green * (255 - a)) / 256);
                    s.red = static_cast<uint8_t>((s.red * a + d.red * (255 - a)) / 256);
                }
            }
            // The destination's alpha plane is not changed. A palette destination stores the
            // nearest entry.
            SetPixelColor(x, y, s);
        }
    }
    return true;
}

} // namespace slidecaster
