// Line-by-line resampling of a picture into a face buffer, each line with its own placement and scale.
#include "render/transitions/LineResample.h"

#include "render/PixelMix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace slidecaster {
namespace {

// Resamples 32-bit pictures one line at a time, with positions held as 16.16 fixed point in 64
// bits; the top eight fraction bits give the mix weight of the right neighbour. Resample, behind
// both ResampleLines, turns each LineSpan into an integer PlacedSpan with Place, then fills the
// covered pixels in three runs (clamped to the first pixel, interpolated, clamped to the last
// pixel), and can fill the rest of each named line through FillOutside. SampleLines and
// SampleColumnsFromTransposed clip LineSamples with ClipAll, then draw rows with SampleRow or
// columns with SampleColumns, darkened by Darken when `keep` is below 256. FaceSamples builds
// those samples for a tapered face; TransposedPicture prepares the source that
// SampleColumnsFromTransposed reads.
bool IsFourByte(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight target pixels at a time from positions u, u + step, ... (16.16 fixed point), while every
// position has both neighbours inside the line: an index below `lastIndex`.
__attribute__((target("avx2"))) void SampleBetweenCentresAvx2(
    const QRgb* line, std::int64_t lastIndex, std::int64_t step, QRgb* out, int& x, std::int64_t& u, int last)
{
    // Positions then fit 32-bit lanes.
    if (lastIndex >= 32767 || step < 0 || step > (1 << 24))
        return;
    // Every lane must stay below this so that its right neighbour, at index + 1, is still inside
    // the line; e.g. lastIndex 99 gives 99 << 16.
    const std::int64_t limit = lastIndex << 16;
    const auto* base = reinterpret_cast<const int*>(line);
    // Mask for bits 8..15 of a position, the 0..255 weight of the right neighbour.
    const __m256i byte = _mm256_set1_epi32(0xff);
    // Lane k is k × step ahead of `u`; the guard above keeps 7 × step within 32 bits.
    const __m256i offsets = _mm256_mullo_epi32(
        _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int>(step)));
    // Stops at the first group of eight that could leave the line; `x` and `u` are left there for
    // the caller's scalar loop to continue.
    for (; x + 8 <= last && u >= 0 && u + 7 * step < limit; x += 8, u += 8 * step) {
        const __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)), offsets);
        // The integer part of each position is the left pixel's index.
        const __m256i index = _mm256_srli_epi32(at, 16);
        const __m256i weight = _mm256_and_si256(_mm256_srli_epi32(at, 8), byte);
        // The gathers use a scale of 4 bytes per pixel; the second starts one pixel further on, so
        // it fetches each right neighbour.
        const __m256i left = _mm256_i32gather_epi32(base, index, 4);
        const __m256i right = _mm256_i32gather_epi32(base + 1, index, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), MixPixels(left, right, weight));
    }
}

#endif

// One span reduced to integers: the covered target pixels [first, last) and the source position of
// pixel `first` and its step per pixel, in 16.16 fixed point, already shifted by half a pixel.
struct PlacedSpan {
    // Integer form of a LineSpan made by Place; `first`, `last`, `base` and `step` are in the
    // target line's pixels and the source line's fixed point.
    int sourceLine;
    int targetLine;
    int first;
    int last;
    std::int64_t base;
    std::int64_t step;
};

// Returns false for a line outside either image, a length that is not positive or not finite, or a
// start that is not finite, and when no pixel centre is covered. Example: start 2.3, length 4
// gives first = ceil(1.8) = 2 and last = ceil(5.8) = 6, so pixels 2..5 are covered (their centres
// 2.5..5.5 lie in [2.3, 6.3)).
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
    // Source pixels per target pixel; positive, since length was checked.
    const double scale = sourceLength / length;
    placed.sourceLine = span.sourceLine;
    placed.targetLine = span.targetLine;
    placed.first = static_cast<int>(first);
    placed.last = static_cast<int>(last);
    // The centre of pixel `first`, measured from the span's edge and scaled to source pixels,
    // minus half a pixel so source centres fall on integers. With start 2.3, scale 2 and first 2:
    // (0.2 × 2 − 0.5) × 65536 rounds to −6554, which the first run clamps to pixel 0.
    placed.base = std::llround(((first + 0.5 - start) * scale - 0.5) * 65536.0);
    placed.step = std::llround(scale * 65536.0);
    return true;
}

// Fills [from, to) of a target line (a row, or a column walked with `stride`).
void FillLine(QRgb* line, std::size_t stride, int from, int to, QRgb colour)
{
    // `stride` 1 walks a row; a row stride walks a column.
    for (int i = from; i < to; ++i)
        line[static_cast<std::size_t>(i) * stride] = colour;
}

// Sets every pixel of each placed span's target line outside [first, last) to `colour`. A line
// named by several spans keeps the union of what they drew.
void FillOutside(const std::vector<PlacedSpan>& placed, QRgb* bits, std::size_t lineStride,
    std::size_t pixelStride, int length, QRgb colour)
{
    // Indices are sorted by target line, then by `first`, so the spans of one line come together
    // from left to right.
    std::vector<int> order(placed.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return placed[a].targetLine != placed[b].targetLine ? placed[a].targetLine < placed[b].targetLine
                                                            : placed[a].first < placed[b].first;
    });
    for (std::size_t i = 0; i < order.size();) {
        const int line = placed[order[i]].targetLine;
        // `lineStride` and `pixelStride` swap roles for columns, so the same walk fills either
        // axis.
        QRgb* start = bits + static_cast<std::size_t>(line) * lineStride;
        int x = 0;
        for (; i < order.size() && placed[order[i]].targetLine == line; ++i) {
            const PlacedSpan& p = placed[order[i]];
            // `x` is the furthest end drawn so far; only the gap before this span is filled, and
            // overlapping spans fill nothing between them.
            FillLine(start, pixelStride, x, std::max(x, p.first), colour);
            x = std::max(x, p.last);
        }
        // Fills from the last span's end to the end of the line; a placeholder span with first =
        // last = 0 makes its whole line filled.
        FillLine(start, pixelStride, x, length, colour);
    }
}

void Resample(
    const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans, const QRgb* outside)
{
    // A null image, a target that is not 32-bit or no spans make the call do nothing.
    if (source.isNull() || target.isNull() || !IsFourByte(target.format()) || spans.empty())
        return;
    QImage converted;
    const QImage* from = &source;
    // The conversion is kept in `converted`, which `from` points at until the call ends.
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
    // Every span was rejected and there is no fill to do.
    if (placed.empty())
        return;

    const auto* sourceBits = reinterpret_cast<const QRgb*>(from->constBits());
    // Strides are counted in pixels; 32-bit formats make bytesPerLine a multiple of four.
    const std::size_t sourceStride = static_cast<std::size_t>(from->bytesPerLine()) / sizeof(QRgb);
    auto* targetBits = reinterpret_cast<QRgb*>(target.bits());
    const std::size_t targetStride = static_cast<std::size_t>(target.bytesPerLine()) / sizeof(QRgb);

    if (rows) {
        for (const PlacedSpan& p : placed) {
            const QRgb* line = sourceBits + static_cast<std::size_t>(p.sourceLine) * sourceStride;
            QRgb* out = targetBits + static_cast<std::size_t>(p.targetLine) * targetStride;
            // With a source line of one pixel this is 0, so the interpolating runs never run and
            // every pixel is copied from it.
            const std::int64_t lastIndex = sourceLength - 1;
            std::int64_t u = p.base;
            int x = p.first;
            // Three runs, so that the middle one needs no clamping: before the first pixel centre,
            // between pixel centres, after the last one.
            for (; x < p.last && u <= 0; ++x, u += p.step)
                out[x] = line[0];
#if defined(__x86_64__) && defined(__GNUC__)
            // The vector run starts where the clamped run stopped and hands back `x` and `u` at
            // the first pixel it did not draw.
            if (HasAvx2())
                SampleBetweenCentresAvx2(line, lastIndex, p.step, out, x, u, p.last);
#endif
            // (u >> 16) < lastIndex keeps i + 1 inside the line.
            for (; x < p.last && (u >> 16) < lastIndex; ++x, u += p.step) {
                const auto i = static_cast<std::size_t>(u >> 16);
                out[x] = MixPixel(line[i], line[i + 1], static_cast<std::uint32_t>((u >> 8) & 0xFF));
            }
            // The rest lies at or past the last source centre and copies it.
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
            // Rows outside the span leave its column untouched.
            if (y < p.first || y >= p.last)
                continue;
            const std::int64_t u = position[i];
            position[i] = u + p.step;
            // Points at the span's source column in row 0; moving down one source pixel adds
            // `sourceStride`.
            const QRgb* column = sourceBits + p.sourceLine;
            // The same three cases as the row walk, chosen per pixel: clamp at the start, clamp at
            // the end, interpolate in between.
            if (u <= 0) {
                out[p.targetLine] = column[0];
            } else if ((u >> 16) >= lastIndex) {
                out[p.targetLine] = column[static_cast<std::size_t>(lastIndex) * sourceStride];
            } else {
                const QRgb* at = column + static_cast<std::size_t>(u >> 16) * sourceStride;
                out[p.targetLine]
                    = MixPixel(at[0], at[sourceStride], static_cast<std::uint32_t>((u >> 8) & 0xFF));
            }
        }
    }
    // For columns, lines are one pixel apart and pixels one row apart.
    if (outside)
        FillOutside(placed, targetBits, 1, targetStride, targetLength, *outside);
}

// Colour times keep / 256, alpha kept.
inline QRgb Darken(QRgb p, std::uint32_t keep)
{
    // Red and blue share one multiply: with keep at most 256 each 16-bit field holds at most 255 ×
    // 256, so nothing carries into the other. For example, keep 128 halves 0xC8 to 0x64; keep 256
    // returns the pixel unchanged.
    const std::uint32_t rb = (((p & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
    const std::uint32_t g = (((p & 0x0000FF00u) * keep) >> 8) & 0x0000FF00u;
    return (p & 0xFF000000u) | rb | g;
}

// Bilinear mix of four pixels: weight of the right pair `across` and of the lower pair `down`, each 0..256.
inline QRgb Bilinear(QRgb tl, QRgb tr, QRgb bl, QRgb br, std::uint32_t across, std::uint32_t down)
{
    // Weights are computed from `across` and `down`; e.g. across 64 and down 128 give wtr 32, wbl
    // 96, wbr 32.
    const std::uint32_t wtr = (across * (256u - down)) >> 8;
    const std::uint32_t wbl = ((256u - across) * down) >> 8;
    const std::uint32_t wbr = (across * down) >> 8;
    // The top-left weight takes what is left, so the four always sum to exactly 256 and a flat
    // colour stays exact; in the example it is 96.
    const std::uint32_t wtl = 256u - wtr - wbl - wbr;
    // Red and blue are mixed in their own 16-bit fields; because the weights sum to 256 no field
    // exceeds 255 × 256.
    const std::uint32_t rb = (((tl & 0x00FF00FFu) * wtl + (tr & 0x00FF00FFu) * wtr + (bl & 0x00FF00FFu) * wbl
                                  + (br & 0x00FF00FFu) * wbr)
                                 >> 8)
        & 0x00FF00FFu;
    // Alpha and green are shifted down into the same fields; masking with 0xFF00FF00 instead of
    // shifting back keeps each field's high byte, which is the product divided by 256, already in
    // place.
    const std::uint32_t ag = (((tl >> 8) & 0x00FF00FFu) * wtl + ((tr >> 8) & 0x00FF00FFu) * wtr
                                 + ((bl >> 8) & 0x00FF00FFu) * wbl + ((br >> 8) & 0x00FF00FFu) * wbr)
        & 0xFF00FF00u;
    return rb | ag;
}

// A sample checked and clipped: fixed-point position at pixel `first`.
struct ClippedSample {
    // LineSample after checks and clipping, with its position and step converted to fixed point.
    int targetLine;
    int first;
    int last;
    int sourceLine;
    int nextLine;
    std::uint32_t weight;
    std::int64_t position;
    std::int64_t step;
};

// Rejects samples whose target line or either source line is outside the images, and those left
// with no pixels after clamping to the target line.
bool Clip(const LineSample& s, int sourceLines, int targetLines, int targetLength, ClippedSample& out)
{
    if (s.targetLine < 0 || s.targetLine >= targetLines || s.sourceLine < 0 || s.sourceLine >= sourceLines
        || s.nextLine < 0 || s.nextLine >= sourceLines)
        return false;
    const int first = std::clamp(s.first, 0, targetLength);
    const int last = std::clamp(s.last, 0, targetLength);
    if (last <= first)
        return false;
    // The position moves to the clipped first pixel; e.g. first −3, position 10, step 0.5 becomes
    // first 0 and start 11.5.
    const double start = s.position + (first - static_cast<double>(s.first)) * s.step;
    // The position at `last`, checked so that no pixel's position can be huge or not finite.
    const double end = start + (last - first) * s.step;
    // Positions stay well inside 16.16 fixed point in 64 bits; anything beyond is hostile.
    constexpr double kLimit = 1e9;
    if (!std::isfinite(start) || !std::isfinite(end) || std::abs(start) > kLimit || std::abs(end) > kLimit)
        return false;
    // The weight is clamped to 0..256; the position keeps its own convention (pixel centres at
    // integers), so unlike Place nothing is shifted here.
    out = ClippedSample { s.targetLine, first, last, s.sourceLine, s.nextLine,
        static_cast<std::uint32_t>(std::clamp(s.weight, 0, 256)), std::llround(start * 65536.0),
        std::llround(s.step * 65536.0) };
    return true;
}

// The samples that land on the target, clipped to it.
std::vector<ClippedSample> ClipAll(
    std::span<const LineSample> samples, int sourceLines, int targetLines, int targetLength)
{
    // Order is kept, so later samples still win where they overlap.
    std::vector<ClippedSample> clipped;
    clipped.reserve(samples.size());
    for (const LineSample& s : samples) {
        ClippedSample c {};
        if (Clip(s, sourceLines, targetLines, targetLength, c))
            clipped.push_back(c);
    }
    return clipped;
}

// One sample along a row: target pixels [first, last) of `out` from rows `line` and `next`.
// `scratch` holds the two rows blended once over the part the sample reads, so that each target
// pixel needs one two-pixel mix instead of four.
template <bool Shaded>
void SampleRow(const QRgb* line, const QRgb* next, std::int64_t lastIndex, const ClippedSample& c, QRgb* out,
    std::uint32_t shade, std::vector<QRgb>& scratch)
{
    // `Shaded` is fixed at compile time, so the unshaded case has no multiply.
    const auto put = [shade](QRgb p) { return Shaded ? Darken(p, shade) : p; };
    // With weight 0, or the same line twice, the first line is read directly; otherwise the two
    // lines are mixed once over the range read.
    if (c.weight != 0 && line != next) {
        // Positions of the first and last pixel give the lowest and highest source index read,
        // plus one for the right neighbour, clamped to the line; min and max also hold for a
        // negative step.
        const std::int64_t end = c.position + (c.last - 1 - c.first) * c.step;
        const std::int64_t low = std::clamp(std::min(c.position, end) >> 16, std::int64_t { 0 }, lastIndex);
        const std::int64_t high
            = std::clamp((std::max(c.position, end) >> 16) + 1, std::int64_t { 0 }, lastIndex);
        // Sized to the whole line so that blended indices match source indices; only [low, high]
        // and the two ends are written.
        scratch.resize(static_cast<std::size_t>(lastIndex) + 1);
        QRgb* blended = scratch.data();
        const std::uint32_t weight = c.weight;
        for (std::int64_t k = low; k <= high; ++k)
            blended[k] = MixPixel(line[k], next[k], weight);
        // The ends are read when positions fall outside the line.
        blended[0] = MixPixel(line[0], next[0], weight);
        blended[lastIndex] = MixPixel(line[lastIndex], next[lastIndex], weight);
        // From here `line` is the premixed line, so the rest of the function is the same as for a
        // single line.
        line = blended;
    }
    std::int64_t u = c.position;
    int x = c.first;
    // Three runs, so that the middle one needs no clamping: before the first pixel centre, between
    // pixel centres, after the last one.
    for (; x < c.last && u <= 0; ++x, u += c.step)
        out[x] = put(line[0]);
    // With a step of exactly one pixel every target pixel has the same fraction, so one weight
    // serves the whole run.
    if (c.step == 65536 && x < c.last) {
        // Unscaled (a shifted line): one weight for the whole run, a loop the compiler vectorises.
        const std::int64_t at = u >> 16;
        // Only positions with a right neighbour inside the line: count stops where `at` + k
        // reaches lastIndex and is 0 when `at` is already there. Example: u = 3.25 px, lastIndex 9
        // gives at 3, weight 64 and up to 6 pixels.
        const auto count = static_cast<int>(std::clamp<std::int64_t>(lastIndex - at, 0, c.last - x));
        const std::uint32_t weight = static_cast<std::uint32_t>((u >> 8) & 0xFF);
        const QRgb* from = line + at;
        QRgb* to = out + x;
        for (int k = 0; k < count; ++k)
            to[k] = put(MixPixel(from[k], from[k + 1], weight));
        x += count;
        u += static_cast<std::int64_t>(count) * 65536;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    // The vector run writes unshaded mixes, so it is used only when there is no shade to apply.
    if constexpr (!Shaded) {
        if (HasAvx2())
            SampleBetweenCentresAvx2(line, lastIndex, c.step, out, x, u, c.last);
    }
#endif
    // Also finishes the run after the step-one or vector run, which both leave `x` and `u` where
    // they stopped.
    for (; x < c.last && (u >> 16) < lastIndex; ++x, u += c.step) {
        const auto i = static_cast<std::size_t>(u >> 16);
        out[x] = put(MixPixel(line[i], line[i + 1], static_cast<std::uint32_t>((u >> 8) & 0xFF)));
    }
    for (; x < c.last; ++x)
        out[x] = put(line[lastIndex]);
}

// Draws column samples by walking the target row by row and mixing four source pixels for each one
// with Bilinear, so no two lines are mixed beforehand.
template <bool Shaded>
void SampleColumns(const std::vector<ClippedSample>& clipped, const QRgb* sourceBits,
    std::size_t sourceStride, std::int64_t lastIndex, QRgb* targetBits, std::size_t targetStride,
    std::uint32_t shade)
{
    // Kept apart and compact: the row loop reads them for every sample.
    const std::size_t n = clipped.size();
    std::vector<int> first(n), last(n), column(n), sourceLine(n), nextLine(n);
    std::vector<std::uint32_t> weight(n);
    std::vector<std::int64_t> origin(n), step(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ClippedSample& c = clipped[i];
        first[i] = c.first;
        last[i] = c.last;
        column[i] = c.targetLine;
        sourceLine[i] = c.sourceLine;
        nextLine[i] = c.nextLine;
        weight[i] = c.weight;
        origin[i] = c.position;
        step[i] = c.step;
    }
    // Bands of neighbouring samples walked top to bottom: the source and target lines a band
    // touches on one row are still cached on the next.
    constexpr std::size_t kBand = 64;
    // Band by band, over the rows from the band's smallest `first` to its largest `last`.
    for (std::size_t from = 0; from < n; from += kBand) {
        const std::size_t to = std::min(n, from + kBand);
        const int top = *std::min_element(first.begin() + from, first.begin() + to);
        const int bottom = *std::max_element(last.begin() + from, last.begin() + to);
        for (int y = top; y < bottom; ++y) {
            QRgb* out = targetBits + static_cast<std::size_t>(y) * targetStride;
            for (std::size_t i = from; i < to; ++i) {
                if (y < first[i] || y >= last[i])
                    continue;
                // The position comes from the row directly rather than being accumulated, so rows
                // outside a sample need no bookkeeping.
                const std::int64_t u = origin[i] + (y - first[i]) * step[i]; // within the clipped range
                std::int64_t row = u >> 16;
                auto down = static_cast<std::uint32_t>((u >> 8) & 0xFF);
                std::size_t below = sourceStride;
                // Outside the interpolating range the position is clamped to the first or last
                // source row, and `below` 0 makes the lower pair repeat the same row with weight
                // 0.
                if (u <= 0 || row >= lastIndex) {
                    row = u <= 0 ? 0 : lastIndex;
                    down = 0;
                    below = 0;
                }
                // Transposed: the two source lines are neighbouring pixels of a row.
                const QRgb* at = sourceBits + static_cast<std::size_t>(row) * sourceStride;
                // `weight` mixes the two source columns across; `down` mixes the two source rows
                // along the column.
                const QRgb p = Bilinear(at[sourceLine[i]], at[nextLine[i]], at[below + sourceLine[i]],
                    at[below + nextLine[i]], weight[i], down);
                out[column[i]] = Shaded ? Darken(p, shade) : p;
            }
        }
    }
}

} // namespace

// No outside colour: pixels outside the spans are left as they are.
void ResampleLines(const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans)
{
    Resample(source, target, axis, spans, nullptr);
}

// Passes a pointer to its own copy of `outside`, which lives until Resample returns.
void ResampleLines(
    const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans, QRgb outside)
{
    Resample(source, target, axis, spans, &outside);
}

void SampleLines(
    const QImage& source, QImage& target, LineAxis axis, std::span<const LineSample> samples, int keep)
{
    // The same early exits and one-time conversion as Resample.
    if (source.isNull() || target.isNull() || !IsFourByte(target.format()) || samples.empty())
        return;
    QImage converted;
    const QImage* from = &source;
    if (!IsFourByte(source.format())) {
        converted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        from = &converted;
    }
    const bool rows = axis == LineAxis::Rows;
    const int sourceLines = rows ? from->height() : from->width();
    const std::int64_t lastIndex = (rows ? from->width() : from->height()) - 1;
    const int targetLines = rows ? target.height() : target.width();
    const int targetLength = rows ? target.width() : target.height();
    // 256 means no darkening and selects the unshaded templates; values outside 0..256 are
    // clamped.
    const auto shade = static_cast<std::uint32_t>(std::clamp(keep, 0, 256));

    const std::vector<ClippedSample> clipped = ClipAll(samples, sourceLines, targetLines, targetLength);
    if (clipped.empty())
        return;

    const auto* sourceBits = reinterpret_cast<const QRgb*>(from->constBits());
    const std::size_t sourceStride = static_cast<std::size_t>(from->bytesPerLine()) / sizeof(QRgb);
    auto* targetBits = reinterpret_cast<QRgb*>(target.bits());
    const std::size_t targetStride = static_cast<std::size_t>(target.bytesPerLine()) / sizeof(QRgb);

    if (rows) {
        // Shared by all samples, so the premixed line is allocated once per call.
        std::vector<QRgb> scratch;
        for (const ClippedSample& c : clipped) {
            const QRgb* line = sourceBits + static_cast<std::size_t>(c.sourceLine) * sourceStride;
            const QRgb* next = sourceBits + static_cast<std::size_t>(c.nextLine) * sourceStride;
            QRgb* out = targetBits + static_cast<std::size_t>(c.targetLine) * targetStride;
            if (shade < 256)
                SampleRow<true>(line, next, lastIndex, c, out, shade, scratch);
            else
                SampleRow<false>(line, next, lastIndex, c, out, shade, scratch);
        }
        return;
    }
    // Columns: walk the target row by row; each sample's position follows from the row.
    if (shade < 256)
        SampleColumns<true>(clipped, sourceBits, sourceStride, lastIndex, targetBits, targetStride, shade);
    else
        SampleColumns<false>(clipped, sourceBits, sourceStride, lastIndex, targetBits, targetStride, shade);
}

// Inputs that are not positive or not finite, or a rectangle covering no pixel centre, leave
// `samples` empty, since it is cleared first.
void FaceSamples(QSize sourceSize, QSize targetSize, LineAxis axis, const QRectF& rect, float insetAtFirst,
    float insetPerLine, std::vector<LineSample>& samples)
{
    samples.clear();
    const bool rows = axis == LineAxis::Rows;
    const int lines = rows ? sourceSize.height() : sourceSize.width();
    const int length = rows ? sourceSize.width() : sourceSize.height();
    const int targetLines = rows ? targetSize.height() : targetSize.width();
    const int targetLength = rows ? targetSize.width() : targetSize.height();
    // "Depth" runs across lines (y for rows), "across" runs along each line.
    const double depthStart = rows ? rect.y() : rect.x();
    const double depthSize = rows ? rect.height() : rect.width();
    const double acrossStart = rows ? rect.x() : rect.y();
    const double acrossSize = rows ? rect.width() : rect.height();
    if (lines <= 0 || length <= 0 || targetLines <= 0 || targetLength <= 0 || !(depthSize > 0.0)
        || !(acrossSize > 0.0) || !std::isfinite(depthStart) || !std::isfinite(depthSize)
        || !std::isfinite(acrossStart) || !std::isfinite(acrossSize) || !std::isfinite(insetAtFirst)
        || !std::isfinite(insetPerLine))
        return;
    // Source lines per target pixel in depth, and target pixels per face pixel along a line.
    const double linesPerPixel = lines / depthSize;
    const double pixelsPerFacePixel = acrossSize / length;
    // A target pixel is covered when its centre lies inside (as smooth drawing into a float rectangle).
    const auto covered = [](double from, double to, int limit, int& first, int& last) {
        first = static_cast<int>(std::clamp(std::ceil(from - 0.5), 0.0, static_cast<double>(limit)));
        last = static_cast<int>(std::clamp(std::ceil(to - 0.5), 0.0, static_cast<double>(limit)));
        return first < last;
    };
    int firstLine = 0;
    int lastLine = 0;
    if (!covered(depthStart, depthStart + depthSize, targetLines, firstLine, lastLine))
        return;
    samples.reserve(static_cast<std::size_t>(lastLine - firstLine));
    for (int t = firstLine; t < lastLine; ++t) {
        // The face line under this target line's centre, between two source lines.
        const double line
            = std::clamp((t + 0.5 - depthStart) * linesPerPixel - 0.5, 0.0, static_cast<double>(lines - 1));
        int j = static_cast<int>(line);
        int weight = static_cast<int>(std::lround((line - j) * 256.0));
        // Rounding may reach 256; the next line is then taken with weight 0, which keeps the
        // weight in 0..255 whenever a next line exists.
        if (weight >= 256 && j + 1 < lines) {
            ++j;
            weight = 0;
        }
        // The inset follows the fractional line, so the taper is smooth between source lines.
        const double inset = insetAtFirst + insetPerLine * line;
        // A line inset to nothing or less is dropped.
        const double kept = length - 2.0 * inset;
        if (!(kept > 0.0))
            continue;
        int first = 0;
        int last = 0;
        // Face pixels inset..length − inset, placed in the rectangle, give the target pixels
        // drawn.
        if (!covered(acrossStart + inset * pixelsPerFacePixel,
                acrossStart + (length - inset) * pixelsPerFacePixel, targetLength, first, last))
            continue;
        // The whole source line is squeezed into the kept part; e.g. length 100, inset 10 gives 80
        // kept and 1.25 source pixels per face pixel, and with a 200-pixel rectangle a step of
        // 0.625 per target pixel.
        const double sourcePerFacePixel = length / kept;
        // The position takes the first pixel's centre into face pixels, removes the inset, scales
        // to source pixels and subtracts half a pixel for the pixel-centre convention.
        samples.push_back(LineSample { t, first, last, j, std::min(j + 1, lines - 1), weight,
            ((first + 0.5 - acrossStart) / pixelsPerFacePixel - inset) * sourcePerFacePixel - 0.5,
            sourcePerFacePixel / pixelsPerFacePixel });
    }
}

QImage TransposedPicture(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // A picture in another format is converted first, so the result is always 32-bit.
    const QImage from = IsFourByte(picture.format())
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Width and height swap; a failed allocation gives a null image, and null is returned.
    QImage transposed(from.height(), from.width(), from.format());
    if (transposed.isNull())
        return {};
    const auto* sourceBits = reinterpret_cast<const QRgb*>(from.constBits());
    const std::size_t sourceStride = static_cast<std::size_t>(from.bytesPerLine()) / sizeof(QRgb);
    auto* targetBits = reinterpret_cast<QRgb*>(transposed.bits());
    const std::size_t targetStride = static_cast<std::size_t>(transposed.bytesPerLine()) / sizeof(QRgb);
    constexpr int kBlock = 32; // blocks keep both sides of the copy in cache
    // The copy goes in 32 × 32 blocks, so each block is read along source rows and written along
    // target rows.
    for (int y0 = 0; y0 < from.height(); y0 += kBlock)
        for (int x0 = 0; x0 < from.width(); x0 += kBlock)
            for (int y = y0; y < std::min(from.height(), y0 + kBlock); ++y) {
                const QRgb* in = sourceBits + static_cast<std::size_t>(y) * sourceStride;
                for (int x = x0; x < std::min(from.width(), x0 + kBlock); ++x)
                    targetBits[static_cast<std::size_t>(x) * targetStride + static_cast<std::size_t>(y)]
                        = in[x];
            }
    return transposed;
}

void SampleColumnsFromTransposed(
    const QImage& transposed, QImage& target, std::span<const LineSample> samples, int keep)
{
    // Both images must already be 32-bit; the transposed picture is not converted here.
    if (transposed.isNull() || !IsFourByte(transposed.format()) || target.isNull()
        || !IsFourByte(target.format()) || samples.empty())
        return;
    // Rows of the transposed picture are the original columns, and its width is the original
    // height.
    const int sourceLines = transposed.height();
    const std::int64_t lastIndex = transposed.width() - 1;
    const int targetLines = target.width();
    const int targetLength = target.height();
    const auto shade = static_cast<std::uint32_t>(std::clamp(keep, 0, 256));
    const std::vector<ClippedSample> clipped = ClipAll(samples, sourceLines, targetLines, targetLength);
    if (clipped.empty())
        return;
    const auto* sourceBits = reinterpret_cast<const QRgb*>(transposed.constBits());
    const std::size_t sourceStride = static_cast<std::size_t>(transposed.bytesPerLine()) / sizeof(QRgb);
    auto* targetBits = reinterpret_cast<QRgb*>(target.bits());
    const std::size_t targetStride = static_cast<std::size_t>(target.bytesPerLine()) / sizeof(QRgb);

    // A band of samples is made as rows of a small tile (reading the source in order), then the
    // tile is copied into the target row by row (writing it in order).
    constexpr std::size_t kBand = 16;
    const auto length = static_cast<std::size_t>(targetLength);
    // A tile row is a whole target column, indexed by y, so SampleRow writes each pixel at its own
    // y.
    std::vector<QRgb> tile(kBand * length);
    std::vector<QRgb> scratch;
    for (std::size_t from = 0; from < clipped.size(); from += kBand) {
        const std::size_t to = std::min(clipped.size(), from + kBand);
        // Starts inverted so that the band's real extent replaces it.
        int top = targetLength;
        int bottom = 0;
        for (std::size_t i = from; i < to; ++i) {
            const ClippedSample& c = clipped[i];
            const QRgb* line = sourceBits + static_cast<std::size_t>(c.sourceLine) * sourceStride;
            const QRgb* next = sourceBits + static_cast<std::size_t>(c.nextLine) * sourceStride;
            // The sample is drawn as a row of the tile, reading its source row in order.
            QRgb* row = tile.data() + (i - from) * length;
            if (shade < 256)
                SampleRow<true>(line, next, lastIndex, c, row, shade, scratch);
            else
                SampleRow<false>(line, next, lastIndex, c, row, shade, scratch);
            top = std::min(top, c.first);
            bottom = std::max(bottom, c.last);
        }
        // Only each sample's own range is copied, so what the tile held from earlier bands is
        // never used; ascending order keeps later samples winning.
        for (int y = top; y < bottom; ++y) {
            QRgb* out = targetBits + static_cast<std::size_t>(y) * targetStride;
            for (std::size_t i = from; i < to; ++i) {
                const ClippedSample& c = clipped[i];
                if (y >= c.first && y < c.last)
                    out[c.targetLine] = tile[(i - from) * length + static_cast<std::size_t>(y)];
            }
        }
    }
}

} // namespace slidecaster
