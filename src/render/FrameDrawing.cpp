// Fill, stretched drawing and mixing of opaque RGB32 frames: a portable version and an AVX2 one
// picked at run time, with the same arithmetic so they agree byte for byte.
#include "render/FrameDrawing.h"

#include "render/PixelMix.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#define SLIDECASTER_HAS_AVX2_PATH 1
#endif

namespace slidecaster {
namespace {

bool IsOpaqueRgb(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        || image.format() == QImage::Format_ARGB32_Premultiplied;
}

// Where each frame pixel along one axis samples the picture: the two neighbours are index and
// index + 1 (clamped by the caller), mixed by weight / 256.
struct AxisSamples {
    int begin = 0; // frame pixels [begin, end) lie inside the target
    int end = 0;
    int first = 0; // the smallest picture index used
    int last = 0; // the largest picture index used, its right-hand neighbour included
    std::vector<std::int32_t> index;
    std::vector<std::uint32_t> weight; // the weight twice, in both 16-bit halves
};

AxisSamples MapAxis(double start, double length, int pictureLength, int frameLength)
{
    AxisSamples axis;
    if (!(length > 0.0) || pictureLength <= 0 || frameLength <= 0)
        return axis;
    axis.begin = static_cast<int>(std::clamp(std::ceil(start - 0.5), 0.0, static_cast<double>(frameLength)));
    axis.end = static_cast<int>(
        std::clamp(std::ceil(start + length - 0.5), 0.0, static_cast<double>(frameLength)));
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

void MixRowPortable(
    const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count, std::uint32_t w)
{
    for (int x = 0; x < count; ++x)
        out[x] = MixPixel(a[x], b[x], w);
}

void ResampleRowPortable(const std::uint32_t* row, const AxisSamples& columns, std::uint32_t* out)
{
    const int count = columns.end - columns.begin;
    for (int k = 0; k < count; ++k) {
        const std::uint32_t* p = row + columns.index[k];
        out[k] = MixPixel(p[0], p[1], columns.weight[k] & 0xffffu);
    }
}

// One row of a turned picture: frame pixel k samples the picture at (u, v) = (u0 + k du, v0 + k dv)
// in 16.16 fixed point, clamped to the picture; the four neighbours are mixed across, then down.
struct TurnedRow {
    const std::uint32_t* picture;
    int stride; // pixels from one picture row to the next
    int width;
    int height;
    std::int32_t u, v, du, dv;
};

inline int ClampFixed(std::int64_t value, int pictureLength)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, 0, static_cast<std::int64_t>(pictureLength - 1) << 16));
}

void SampleTurnedRowPortable(const TurnedRow& r, std::uint32_t* out, int count)
{
    for (int k = 0; k < count; ++k) {
        const int u = ClampFixed(r.u + static_cast<std::int64_t>(k) * r.du, r.width);
        const int v = ClampFixed(r.v + static_cast<std::int64_t>(k) * r.dv, r.height);
        const int x0 = u >> 16, y0 = v >> 16;
        const int x1 = std::min(x0 + 1, r.width - 1), y1 = std::min(y0 + 1, r.height - 1);
        const std::uint32_t* top = r.picture + static_cast<std::ptrdiff_t>(y0) * r.stride;
        const std::uint32_t* bottom = r.picture + static_cast<std::ptrdiff_t>(y1) * r.stride;
        const auto fx = static_cast<std::uint32_t>((u >> 8) & 0xff),
                   fy = static_cast<std::uint32_t>((v >> 8) & 0xff);
        out[k] = MixPixel(MixPixel(top[x0], top[x1], fx), MixPixel(bottom[x0], bottom[x1], fx), fy);
    }
}

#ifdef SLIDECASTER_HAS_AVX2_PATH
__attribute__((target("avx2"))) void MixRowAvx2(
    const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count, std::uint32_t w)
{
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(w));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), MixPixelsWeightedTwice(pa, pb, weight));
    }
    MixRowPortable(a + x, b + x, out + x, count - x, w);
}

__attribute__((target("avx2"))) void ResampleRowAvx2(
    const std::uint32_t* row, const AxisSamples& columns, std::uint32_t* out)
{
    const int count = columns.end - columns.begin;
    const auto* base = reinterpret_cast<const int*>(row);
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.index.data() + k));
        const __m256i left = _mm256_i32gather_epi32(base, index, 4);
        const __m256i right = _mm256_i32gather_epi32(base + 1, index, 4);
        const __m256i weight
            = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.weight.data() + k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), MixPixelsWeightedTwice(left, right, weight));
    }
    for (; k < count; ++k) {
        const std::uint32_t* p = row + columns.index[k];
        out[k] = MixPixel(p[0], p[1], columns.weight[k] & 0xffffu);
    }
}

__attribute__((target("avx2"))) void SampleTurnedRowAvx2(const TurnedRow& r, std::uint32_t* out, int count)
{
    // Every position of the run lies inside the picture (the caller's span), which is under 32768
    // pixels a side: 32-bit lanes hold them.
    const auto* base = reinterpret_cast<const int*>(r.picture);
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i uMax = _mm256_set1_epi32((r.width - 1) << 16),
                  vMax = _mm256_set1_epi32((r.height - 1) << 16);
    const __m256i xLast = _mm256_set1_epi32(r.width - 1), yLast = _mm256_set1_epi32(r.height - 1);
    const __m256i stride = _mm256_set1_epi32(r.stride), one = _mm256_set1_epi32(1),
                  byte = _mm256_set1_epi32(0xff);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(r.u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(r.du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(r.v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(r.dv)));
    const __m256i du = _mm256_set1_epi32(r.du * 8), dv = _mm256_set1_epi32(r.dv * 8);
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i cu = _mm256_min_epi32(_mm256_max_epi32(u, zero), uMax);
        const __m256i cv = _mm256_min_epi32(_mm256_max_epi32(v, zero), vMax);
        const __m256i x0 = _mm256_srli_epi32(cu, 16), y0 = _mm256_srli_epi32(cv, 16);
        const __m256i x1 = _mm256_min_epi32(_mm256_add_epi32(x0, one), xLast);
        const __m256i y1 = _mm256_min_epi32(_mm256_add_epi32(y0, one), yLast);
        const __m256i topRow = _mm256_mullo_epi32(y0, stride), bottomRow = _mm256_mullo_epi32(y1, stride);
        const __m256i p00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(topRow, x0), 4);
        const __m256i p01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(topRow, x1), 4);
        const __m256i p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(bottomRow, x0), 4);
        const __m256i p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(bottomRow, x1), 4);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(cu, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(cv, 8), byte);
        const __m256i mixed = MixPixels(MixPixels(p00, p01, fx), MixPixels(p10, p11, fx), fy);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), mixed);
        u = _mm256_add_epi32(u, du);
        v = _mm256_add_epi32(v, dv);
    }
    TurnedRow rest = r;
    rest.u += k * r.du;
    rest.v += k * r.dv;
    SampleTurnedRowPortable(rest, out + k, count - k);
}

#endif

struct RowKernels {
    void (*mix)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int, std::uint32_t);
    void (*resample)(const std::uint32_t*, const AxisSamples&, std::uint32_t*);
    void (*sampleTurned)(const TurnedRow&, std::uint32_t*, int);
};

constexpr RowKernels kPortable { MixRowPortable, ResampleRowPortable, SampleTurnedRowPortable };

RowKernels FastestKernels()
{
#ifdef SLIDECASTER_HAS_AVX2_PATH
    if (HasAvx2())
        return { MixRowAvx2, ResampleRowAvx2, SampleTurnedRowAvx2 };
#endif
    return kPortable;
}

const std::uint32_t* Row(const QImage& image, int y)
{
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
}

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
    const bool shifted = columns.index.back() - columns.index.front() == count - 1
        && std::all_of(columns.weight.begin(), columns.weight.end(),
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
            kernels.mix(Row(picture, y0) + columns.first, Row(picture, y1) + columns.first, mixed.data(),
                inside, rowWeight);
            std::fill(mixed.begin() + inside, mixed.end(), mixed[inside - 1]);
        }
        auto* out = reinterpret_cast<std::uint32_t*>(frame.scanLine(rows.begin + k)) + columns.begin;
        if (!shifted)
            kernels.resample(source, columns, out);
        else if (columnWeight == 0)
            std::copy(source + columns.index.front(), source + columns.index.front() + count, out);
        else
            kernels.mix(
                source + columns.index.front(), source + columns.index.front() + 1, out, count, columnWeight);
    }
}

// Positions are 16.16 fixed point in 32 bits.
constexpr int kMaxTurnedSide = 32767;

// The frame pixels [begin, end) of one row whose centres, at a + k da and b + k db in the target's own
// axes, lie inside the target (0 <= a < width, 0 <= b < height): one interval, as both are linear.
std::pair<int, int> SpanInside(double a, double da, double b, double db, QSizeF target, int frameWidth)
{
    const auto inside = [&](int k) {
        const double ak = a + k * da, bk = b + k * db;
        return ak >= 0.0 && ak < target.width() && bk >= 0.0 && bk < target.height();
    };
    double low = 0.0, high = frameWidth;
    const auto limit = [&](double start, double slope, double length) {
        if (slope == 0.0) {
            if (!(start >= 0.0 && start < length))
                high = -1.0;
            return;
        }
        const double first = -start / slope, second = (length - start) / slope;
        low = std::max(low, std::min(first, second));
        high = std::min(high, std::max(first, second));
    };
    limit(a, da, target.width());
    limit(b, db, target.height());
    if (!(high >= low))
        return { 0, 0 };
    // The bounds in whole pixels, widened by one each way and then narrowed by the exact test.
    int begin = static_cast<int>(std::clamp(std::floor(low) - 1.0, 0.0, static_cast<double>(frameWidth)));
    int end = static_cast<int>(std::clamp(std::ceil(high) + 1.0, 0.0, static_cast<double>(frameWidth)));
    while (begin < end && !inside(begin))
        ++begin;
    while (end > begin && !inside(end - 1))
        --end;
    return { begin, end };
}

void DrawTurned(
    QImage& frame, const QImage& picture, const QRectF& target, double degrees, RowKernels kernels)
{
    if (frame.isNull() || picture.isNull() || !IsOpaqueRgb(frame) || !IsOpaqueRgb(picture)
        || !(target.width() > 0.0) || !(target.height() > 0.0) || picture.width() > kMaxTurnedSide
        || picture.height() > kMaxTurnedSide)
        return;
    // Frame point P shows target point C + R(-angle)(P - C), C the frame's centre (y down, so a
    // positive angle turns clockwise on screen, as QTransform::rotate does).
    const double radians = degrees * std::numbers::pi / 180.0;
    const double cosine = std::cos(radians), sine = std::sin(radians);
    const double cx = frame.width() / 2, cy = frame.height() / 2;
    const double scaleX = picture.width() / target.width(), scaleY = picture.height() / target.height();
    TurnedRow row { reinterpret_cast<const std::uint32_t*>(picture.constBits()),
        static_cast<int>(picture.bytesPerLine() / 4), picture.width(), picture.height(), 0, 0, 0, 0 };
    constexpr double kOne = 65536.0;
    row.du = static_cast<std::int32_t>(std::lround(cosine * scaleX * kOne));
    row.dv = static_cast<std::int32_t>(std::lround(-sine * scaleY * kOne));
    // Positions far outside the picture are clamped anyway: keep them within 32 bits.
    const auto fixed = [&](double value) {
        return static_cast<std::int32_t>(std::clamp(std::floor(value * kOne + 0.5), -1.0e9, 1.0e9));
    };
    for (int y = 0; y < frame.height(); ++y) {
        // At the centre of pixel 0 of this row, in the target's axes.
        const double px = 0.5 - cx, py = y + 0.5 - cy;
        const double a = cx + cosine * px + sine * py - target.x();
        const double b = cy - sine * px + cosine * py - target.y();
        const auto [begin, end] = SpanInside(a, cosine, b, -sine, target.size(), frame.width());
        if (begin >= end)
            continue;
        row.u = fixed((a + begin * cosine) * scaleX - 0.5);
        row.v = fixed((b - begin * sine) * scaleY - 0.5);
        kernels.sampleTurned(row, reinterpret_cast<std::uint32_t*>(frame.scanLine(y)) + begin, end - begin);
    }
}

// Mixes `from` with `to`, or with a plate of `colour` when `to` is null.
void MixImages(
    QImage& frame, const QImage& from, const QImage* to, QRgb colour, int weight, RowKernels kernels)
{
    if (frame.isNull() || from.size() != frame.size() || !IsOpaqueRgb(frame) || !IsOpaqueRgb(from)
        || (to && (to->size() != frame.size() || !IsOpaqueRgb(*to))))
        return;
    const auto w = static_cast<std::uint32_t>(std::clamp(weight, 0, 256));
    const std::vector<std::uint32_t> plate(to ? 0 : frame.width(), colour | 0xff000000u);
    for (int y = 0; y < frame.height(); ++y)
        kernels.mix(Row(from, y), to ? Row(*to, y) : plate.data(),
            reinterpret_cast<std::uint32_t*>(frame.scanLine(y)), frame.width(), w);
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
    return target.left() <= 0.5 && target.top() <= 0.5 && target.right() > size.width() - 0.5
        && target.bottom() > size.height() - 0.5;
}

void DrawScaledPicture(QImage& frame, const QImage& picture, const QRectF& target)
{
    DrawScaled(frame, picture, target, FastestKernels());
}

void DrawTurnedPicture(QImage& frame, const QImage& picture, const QRectF& target, double degrees)
{
    DrawTurned(frame, picture, target, degrees, FastestKernels());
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

void DrawTurnedPicture(QImage& frame, const QImage& picture, const QRectF& target, double degrees)
{
    DrawTurned(frame, picture, target, degrees, kPortable);
}

void MixFrames(QImage& frame, const QImage& from, const QImage& to, int weight)
{
    MixImages(frame, from, &to, 0, weight, kPortable);
}
} // namespace reference

} // namespace slidecaster
