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
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Linear mix of two pixels, weight of b in 0..256.
inline QRgb Mix(QRgb a, QRgb b, std::uint32_t weight)
{
    const std::uint32_t keep = 256u - weight;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag
        = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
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
    if (span.sourceLine < 0 || span.sourceLine >= sourceLines || span.targetLine < 0
        || span.targetLine >= targetLines)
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

// Fills [from, to) of a target line (a row, or a column walked with `stride`).
void FillLine(QRgb* line, std::size_t stride, int from, int to, QRgb colour)
{
    for (int i = from; i < to; ++i)
        line[static_cast<std::size_t>(i) * stride] = colour;
}

// Sets every pixel of each placed span's target line outside [first, last) to `colour`. A line
// named by several spans keeps the union of what they drew.
void FillOutside(const std::vector<PlacedSpan>& placed, QRgb* bits, std::size_t lineStride,
    std::size_t pixelStride, int length, QRgb colour)
{
    std::vector<int> order(placed.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return placed[a].targetLine != placed[b].targetLine ? placed[a].targetLine < placed[b].targetLine
                                                            : placed[a].first < placed[b].first;
    });
    for (std::size_t i = 0; i < order.size();) {
        const int line = placed[order[i]].targetLine;
        QRgb* start = bits + static_cast<std::size_t>(line) * lineStride;
        int x = 0;
        for (; i < order.size() && placed[order[i]].targetLine == line; ++i) {
            const PlacedSpan& p = placed[order[i]];
            FillLine(start, pixelStride, x, std::max(x, p.first), colour);
            x = std::max(x, p.last);
        }
        FillLine(start, pixelStride, x, length, colour);
    }
}

void Resample(
    const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans, const QRgb* outside)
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
        PlacedSpan p {};
        if (Place(span, sourceLines, sourceLength, targetLines, targetLength, p))
            placed.push_back(p);
        else if (outside && span.targetLine >= 0 && span.targetLine < targetLines)
            placed.push_back(PlacedSpan { 0, span.targetLine, 0, 0, 0, 0 }); // draws nothing, still filled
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
            const std::int64_t lastIndex = sourceLength - 1;
            std::int64_t u = p.base;
            int x = p.first;
            // Three runs, so that the middle one needs no clamping: before the first pixel centre,
            // between pixel centres, after the last one.
            for (; x < p.last && u <= 0; ++x, u += p.step)
                out[x] = line[0];
            for (; x < p.last && (u >> 16) < lastIndex; ++x, u += p.step) {
                const auto i = static_cast<std::size_t>(u >> 16);
                out[x] = Mix(line[i], line[i + 1], static_cast<std::uint32_t>((u >> 8) & 0xFF));
            }
            for (; x < p.last; ++x)
                out[x] = line[lastIndex];
        }
        if (outside)
            FillOutside(placed, targetBits, targetStride, 1, targetLength, *outside);
        return;
    }
    // Columns: walk the target row by row so that writes and reads stay in neighbouring memory;
    // each span keeps its running source position.
    std::vector<std::int64_t> position(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        position[i] = placed[i].base;
    const std::int64_t lastIndex = sourceLength - 1;
    for (int y = 0; y < targetLength; ++y) {
        QRgb* out = targetBits + static_cast<std::size_t>(y) * targetStride;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const PlacedSpan& p = placed[i];
            if (y < p.first || y >= p.last)
                continue;
            const std::int64_t u = position[i];
            position[i] = u + p.step;
            const QRgb* column = sourceBits + p.sourceLine;
            if (u <= 0) {
                out[p.targetLine] = column[0];
            } else if ((u >> 16) >= lastIndex) {
                out[p.targetLine] = column[static_cast<std::size_t>(lastIndex) * sourceStride];
            } else {
                const QRgb* at = column + static_cast<std::size_t>(u >> 16) * sourceStride;
                out[p.targetLine] = Mix(at[0], at[sourceStride], static_cast<std::uint32_t>((u >> 8) & 0xFF));
            }
        }
    }
    if (outside)
        FillOutside(placed, targetBits, 1, targetStride, targetLength, *outside);
}

} // namespace

void ResampleLines(const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans)
{
    Resample(source, target, axis, spans, nullptr);
}

void ResampleLines(
    const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans, QRgb outside)
{
    Resample(source, target, axis, spans, &outside);
}

} // namespace slidecaster
