// Fill, stretched drawing and mixing of opaque RGB32 frames: a portable version and an AVX2 one
// picked at run time, with the same arithmetic so they agree byte for byte.
#include "render/FrameDrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SLIDECASTER_HAS_AVX2_PATH 1
#endif

namespace slidecaster {
namespace {

bool IsOpaqueRgb(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

// Where each frame pixel along one axis samples the picture: the two neighbours are index and
// index + 1 (clamped by the caller), mixed by weight / 256.
struct AxisSamples {
    int begin = 0; // frame pixels [begin, end) lie inside the target
    int end = 0;
    int first = 0; // the smallest picture index used
    int last = 0;  // the largest picture index used, its right-hand neighbour included
    std::vector<std::int32_t> index;
    std::vector<std::uint32_t> weight; // the weight twice, in both 16-bit halves
};

AxisSamples MapAxis(double start, double length, int pictureLength, int frameLength)
{
    AxisSamples axis;
    if (!(length > 0.0) || pictureLength <= 0 || frameLength <= 0)
        return axis;
    axis.begin = static_cast<int>(std::clamp(std::ceil(start - 0.5), 0.0, static_cast<double>(frameLength)));
    axis.end = static_cast<int>(std::clamp(std::ceil(start + length - 0.5), 0.0, static_cast<double>(frameLength)));
    if (axis.end <= axis.begin)
        return axis;
    const double scale = pictureLength / length;
    const int count = axis.end - axis.begin;
    axis.index.resize(count);
    axis.weight.resize(count);
    for (int k = 0; k < count; ++k) {
        const double at = std::clamp((axis.begin + k + 0.5 - start) * scale - 0.5, 0.0, pictureLength - 1.0);
        int whole = static_cast<int>(at);
        auto weight = static_cast<std::uint32_t>((at - whole) * 256.0);
        if (whole >= pictureLength - 1) {
            whole = pictureLength - 1;
            weight = 0;
        }
        axis.index[k] = whole;
        axis.weight[k] = std::min<std::uint32_t>(weight, 255) * 0x10001u;
    }
    axis.first = axis.index.front();
    axis.last = axis.index.back() + 1;
    return axis;
}

// One channel pair of the classic two-at-a-time mix: (a (256 - w) + b w) >> 8 per byte.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    const std::uint32_t iw = 256 - w;
    const std::uint32_t low = (((a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const std::uint32_t high = (((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
    return low | high;
}

void MixRowPortable(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count, std::uint32_t w)
{
    for (int x = 0; x < count; ++x)
        out[x] = Mix(a[x], b[x], w);
}

void ResampleRowPortable(const std::uint32_t* row, const AxisSamples& columns, std::uint32_t* out)
{
    const int count = columns.end - columns.begin;
    for (int k = 0; k < count; ++k) {
        const std::uint32_t* p = row + columns.index[k];
        out[k] = Mix(p[0], p[1], columns.weight[k] & 0xffffu);
    }
}

#ifdef SLIDECASTER_HAS_AVX2_PATH
// a (256 - w) + b w >> 8 on sixteen 16-bit channels (the sum stays below 65536).
__attribute__((target("avx2"))) inline __m256i Mix16(__m256i a, __m256i b, __m256i w)
{
    const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, iw), _mm256_mullo_epi16(b, w)), 8);
}

__attribute__((target("avx2"))) void MixRowAvx2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out,
                                                int count, std::uint32_t w)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(w));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        const __m256i low = Mix16(_mm256_unpacklo_epi8(pa, zero), _mm256_unpacklo_epi8(pb, zero), weight);
        const __m256i high = Mix16(_mm256_unpackhi_epi8(pa, zero), _mm256_unpackhi_epi8(pb, zero), weight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(low, high));
    }
    MixRowPortable(a + x, b + x, out + x, count - x, w);
}

__attribute__((target("avx2"))) void ResampleRowAvx2(const std::uint32_t* row, const AxisSamples& columns,
                                                     std::uint32_t* out)
{
    const int count = columns.end - columns.begin;
    const __m256i zero = _mm256_setzero_si256();
    const auto* base = reinterpret_cast<const int*>(row);
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.index.data() + k));
        const __m256i left = _mm256_i32gather_epi32(base, index, 4);
        const __m256i right = _mm256_i32gather_epi32(base + 1, index, 4);
        const __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.weight.data() + k));
        const __m256i low = Mix16(_mm256_unpacklo_epi8(left, zero), _mm256_unpacklo_epi8(right, zero),
                                  _mm256_unpacklo_epi32(weight, weight));
        const __m256i high = Mix16(_mm256_unpackhi_epi8(left, zero), _mm256_unpackhi_epi8(right, zero),
                                   _mm256_unpackhi_epi32(weight, weight));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(low, high));
    }
    for (; k < count; ++k) {
        const std::uint32_t* p = row + columns.index[k];
        out[k] = Mix(p[0], p[1], columns.weight[k] & 0xffffu);
    }
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

struct RowKernels {
    void (*mix)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int, std::uint32_t);
    void (*resample)(const std::uint32_t*, const AxisSamples&, std::uint32_t*);
};

constexpr RowKernels kPortable{MixRowPortable, ResampleRowPortable};

RowKernels FastestKernels()
{
#ifdef SLIDECASTER_HAS_AVX2_PATH
    if (HasAvx2())
        return {MixRowAvx2, ResampleRowAvx2};
#endif
    return kPortable;
}

const std::uint32_t* Row(const QImage& image, int y) { return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)); }

void DrawScaled(QImage& frame, const QImage& picture, const QRectF& target, RowKernels kernels)
{
    if (frame.isNull() || picture.isNull() || !IsOpaqueRgb(frame) || !IsOpaqueRgb(picture))
        return;
    AxisSamples columns = MapAxis(target.x(), target.width(), picture.width(), frame.width());
    const AxisSamples rows = MapAxis(target.y(), target.height(), picture.height(), frame.height());
    if (columns.begin >= columns.end || rows.begin >= rows.end)
        return;
    if (target.size() == QSizeF(picture.size()) && target.topLeft() == target.topLeft().toPoint()) {
        // Whole pixels, unscaled: a copy.
        for (int k = 0; k < rows.end - rows.begin; ++k) {
            const std::uint32_t* source = Row(picture, rows.index[k]) + columns.index.front();
            std::copy(source, source + (columns.end - columns.begin),
                      reinterpret_cast<std::uint32_t*>(frame.scanLine(rows.begin + k)) + columns.begin);
        }
        return;
    }
    // Each frame row first mixes the two picture rows it samples over the columns it uses (and the
    // right-hand neighbour of the last, clamped to the picture), then samples that mixed row.
    const int span = columns.last - columns.first + 1;
    const int inside = std::min(span, picture.width() - columns.first);
    std::vector<std::uint32_t> mixed(span);
    // Column indices from here on count from the first column used.
    for (auto& index : columns.index)
        index -= columns.first;
    // An unscaled picture at a fractional offset (the pans) samples every column with one weight.
    const int count = columns.end - columns.begin;
    const bool shifted = columns.index.back() - columns.index.front() == count - 1 &&
                         std::all_of(columns.weight.begin(), columns.weight.end(),
                                     [&](std::uint32_t w) { return w == columns.weight.front(); });
    const std::uint32_t columnWeight = columns.weight.front() & 0xffffu;
    for (int k = 0; k < rows.end - rows.begin; ++k) {
        const int y0 = rows.index[k];
        const std::uint32_t rowWeight = rows.weight[k] & 0xffffu;
        const std::uint32_t* source = mixed.data();
        if (rowWeight == 0 && inside == span) {
            source = Row(picture, y0) + columns.first;
        } else {
            const int y1 = std::min(y0 + 1, picture.height() - 1);
            kernels.mix(Row(picture, y0) + columns.first, Row(picture, y1) + columns.first, mixed.data(), inside,
                        rowWeight);
            std::fill(mixed.begin() + inside, mixed.end(), mixed[inside - 1]);
        }
        auto* out = reinterpret_cast<std::uint32_t*>(frame.scanLine(rows.begin + k)) + columns.begin;
        if (!shifted)
            kernels.resample(source, columns, out);
        else if (columnWeight == 0)
            std::copy(source + columns.index.front(), source + columns.index.front() + count, out);
        else
            kernels.mix(source + columns.index.front(), source + columns.index.front() + 1, out, count, columnWeight);
    }
}

// Mixes `from` with `to`, or with a plate of `colour` when `to` is null.
void MixImages(QImage& frame, const QImage& from, const QImage* to, QRgb colour, int weight, RowKernels kernels)
{
    if (frame.isNull() || from.size() != frame.size() || !IsOpaqueRgb(frame) || !IsOpaqueRgb(from) ||
        (to && (to->size() != frame.size() || !IsOpaqueRgb(*to))))
        return;
    const auto w = static_cast<std::uint32_t>(std::clamp(weight, 0, 256));
    const std::vector<std::uint32_t> plate(to ? 0 : frame.width(), colour | 0xff000000u);
    for (int y = 0; y < frame.height(); ++y)
        kernels.mix(Row(from, y), to ? Row(*to, y) : plate.data(), reinterpret_cast<std::uint32_t*>(frame.scanLine(y)),
                    frame.width(), w);
}

} // namespace

void FillFrame(QImage& frame, QRgb colour)
{
    if (frame.isNull() || !IsOpaqueRgb(frame))
        return;
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(frame.scanLine(y));
        std::fill(row, row + frame.width(), colour | 0xff000000u);
    }
}

bool CoversFrame(const QRectF& target, QSize size)
{
    return target.left() <= 0.5 && target.top() <= 0.5 && target.right() > size.width() - 0.5 &&
           target.bottom() > size.height() - 0.5;
}

void DrawScaledPicture(QImage& frame, const QImage& picture, const QRectF& target)
{
    DrawScaled(frame, picture, target, FastestKernels());
}

void MixFrames(QImage& frame, const QImage& from, const QImage& to, int weight)
{
    MixImages(frame, from, &to, 0, weight, FastestKernels());
}

void MixFrameWithColour(QImage& frame, const QImage& from, QRgb colour, int weight)
{
    MixImages(frame, from, nullptr, colour, weight, FastestKernels());
}

namespace reference {
void DrawScaledPicture(QImage& frame, const QImage& picture, const QRectF& target)
{
    DrawScaled(frame, picture, target, kPortable);
}

void MixFrames(QImage& frame, const QImage& from, const QImage& to, int weight)
{
    MixImages(frame, from, &to, 0, weight, kPortable);
}
} // namespace reference

} // namespace slidecaster
