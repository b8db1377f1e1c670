// Line-by-line resampling of a picture into a face buffer, each line with its own placement and scale.
#include "render/transitions/LineResample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace slidecaster {
namespace {

bool IsFourByte(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Linear mix of two pixels, weight of b in 0..256.
inline QRgb Mix(QRgb a, QRgb b, std::uint32_t weight)
{
    const std::uint32_t keep = 256u - weight;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return rb | ag;
}

// One span reduced to integers: the covered target pixels [first, last) and the source position of
// pixel `first` and its step per pixel, in 16.16 fixed point, already shifted by half a pixel.
struct PlacedSpan {
    int sourceLine;
    int targetLine;
    int first;
    int last;
    std::int64_t base;
    std::int64_t step;
};

bool Place(const LineSpan& span, int sourceLines, int sourceLength, int targetLines, int targetLength,
           PlacedSpan& placed)
{
    if (span.sourceLine < 0 || span.sourceLine >= sourceLines || span.targetLine < 0 || span.targetLine >= targetLines)
        return false;
    if (!(span.length > 0.0f) || !std::isfinite(span.length) || !std::isfinite(span.start))
        return false;
    const double start = span.start;
    const double length = span.length;
    // Pixel p is covered when start <= p + 0.5 < start + length.
    const double first = std::clamp(std::ceil(start - 0.5), 0.0, static_cast<double>(targetLength));
    const double last = std::clamp(std::ceil(start + length - 0.5), 0.0, static_cast<double>(targetLength));
    if (last <= first)
        return false;
    const double scale = sourceLength / length;
    placed.sourceLine = span.sourceLine;
    placed.targetLine = span.targetLine;
    placed.first = static_cast<int>(first);
    placed.last = static_cast<int>(last);
    placed.base = std::llround(((first + 0.5 - start) * scale - 0.5) * 65536.0);
    placed.step = std::llround(scale * 65536.0);
    return true;
}

// The source sample at 16.16 position `u` along a line of `length` pixels read through `at`.
template <typename At>
inline QRgb Sample(std::int64_t u, int length, const At& at)
{
    if (u <= 0)
        return at(0);
    const std::int64_t index = u >> 16;
    if (index >= length - 1)
        return at(length - 1);
    const auto i = static_cast<int>(index);
    return Mix(at(i), at(i + 1), static_cast<std::uint32_t>((u >> 8) & 0xFF));
}

} // namespace

void ResampleLines(const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans)
{
    if (source.isNull() || target.isNull() || !IsFourByte(target.format()) || spans.empty())
        return;
    QImage converted;
    const QImage* from = &source;
    if (!IsFourByte(source.format())) {
        converted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        from = &converted;
    }
    const bool rows = axis == LineAxis::Rows;
    const int sourceLines = rows ? from->height() : from->width();
    const int sourceLength = rows ? from->width() : from->height();
    const int targetLines = rows ? target.height() : target.width();
    const int targetLength = rows ? target.width() : target.height();

    std::vector<PlacedSpan> placed;
    placed.reserve(spans.size());
    for (const LineSpan& span : spans) {
        PlacedSpan p{};
        if (Place(span, sourceLines, sourceLength, targetLines, targetLength, p))
            placed.push_back(p);
    }
    if (placed.empty())
        return;

    const auto* sourceBits = reinterpret_cast<const QRgb*>(from->constBits());
    const std::size_t sourceStride = static_cast<std::size_t>(from->bytesPerLine()) / sizeof(QRgb);
    auto* targetBits = reinterpret_cast<QRgb*>(target.bits());
    const std::size_t targetStride = static_cast<std::size_t>(target.bytesPerLine()) / sizeof(QRgb);

    if (rows) {
        for (const PlacedSpan& p : placed) {
            const QRgb* line = sourceBits + static_cast<std::size_t>(p.sourceLine) * sourceStride;
            QRgb* out = targetBits + static_cast<std::size_t>(p.targetLine) * targetStride;
            const auto at = [line](int i) { return line[i]; };
            std::int64_t u = p.base;
            for (int x = p.first; x < p.last; ++x, u += p.step)
                out[x] = Sample(u, sourceLength, at);
        }
        return;
    }
    // Columns: walk the target row by row so that writes and reads stay in neighbouring memory.
    for (int y = 0; y < targetLength; ++y) {
        QRgb* out = targetBits + static_cast<std::size_t>(y) * targetStride;
        for (const PlacedSpan& p : placed) {
            if (y < p.first || y >= p.last)
                continue;
            const QRgb* column = sourceBits + p.sourceLine;
            const auto at = [column, sourceStride](int i) { return column[static_cast<std::size_t>(i) * sourceStride]; };
            out[p.targetLine] = Sample(p.base + (y - p.first) * p.step, sourceLength, at);
        }
    }
}

} // namespace slidecaster
