// The blurred fill, made small and scaled up: blurring at an eighth of the frame is sixty-four times
// cheaper than at full size, and the scaling itself smooths what is left of the detail.
#include "render/BlurredCover.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace slidecaster {
namespace {

constexpr int kShrink = 8; // the cover is made at an eighth of the frame
constexpr int kRadius = 2; // box radius at that size; three passes come close to a Gaussian
constexpr int kPasses = 3;
constexpr int kBrightness = 150; // of 256: dark enough that the picture stands out

// One box-blur pass along a line of `count` pixels `step` apart, edges repeated.
void BlurLine(std::uint32_t* line, int count, int step, std::vector<std::uint32_t>& scratch)
{
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        scratch[static_cast<std::size_t>(i)] = line[static_cast<std::ptrdiff_t>(i) * step];
    const int width = 2 * kRadius + 1;
    for (int i = 0; i < count; ++i) {
        int r = 0, g = 0, b = 0;
        for (int k = -kRadius; k <= kRadius; ++k) {
            const std::uint32_t p = scratch[static_cast<std::size_t>(std::clamp(i + k, 0, count - 1))];
            r += static_cast<int>((p >> 16) & 0xff);
            g += static_cast<int>((p >> 8) & 0xff);
            b += static_cast<int>(p & 0xff);
        }
        line[static_cast<std::ptrdiff_t>(i) * step] = 0xff000000u
            | static_cast<std::uint32_t>(r / width) << 16 | static_cast<std::uint32_t>(g / width) << 8
            | static_cast<std::uint32_t>(b / width);
    }
}

void BoxBlurAndDarken(QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    std::vector<std::uint32_t> scratch;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int y = 0; y < h; ++y)
            BlurLine(pixels + static_cast<std::ptrdiff_t>(y) * stride, w, 1, scratch);
        for (int x = 0; x < w; ++x)
            BlurLine(pixels + x, h, stride, scratch);
    }
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const auto dark = [&](int shift) { return (((p >> shift) & 0xffu) * kBrightness >> 8) << shift; };
            row[x] = 0xff000000u | dark(16) | dark(8) | dark(0);
        }
    }
}

} // namespace

QImage MakeBlurredCover(const QImage& picture, QSize frame)
{
    if (picture.isNull() || frame.isEmpty())
        return {};
    const QSize small(std::max(1, (frame.width() + kShrink - 1) / kShrink),
        std::max(1, (frame.height() + kShrink - 1) / kShrink));
    // Cover the small frame: scale until both sides reach it, then take the middle.
    const QImage scaled = picture.scaled(small, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (scaled.isNull())
        return {};
    QImage cover = scaled
                       .copy((scaled.width() - small.width()) / 2, (scaled.height() - small.height()) / 2,
                           small.width(), small.height())
                       .convertToFormat(QImage::Format_RGB32);
    BoxBlurAndDarken(cover);
    return cover.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace slidecaster
