// Frames resampled to another width: a Catmull-Rom filter in fixed point, portable and AVX2.
#include "output/WidthResampler.h"

#include "render/PixelMix.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace slidecaster {
namespace {

constexpr int kMaxColumns = 16384;
constexpr int kOne = 1 << WidthResampler::kWeightBits;
constexpr int kTapGroup = 4; // the vector path mixes four source pixels per step

// Keys' cubic with a = -0.5: interpolates (1 at 0, 0 at every other whole number), support 2.
double CatmullRom(double t)
{
    t = std::abs(t);
    if (t < 1.0)
        return (1.5 * t - 2.5) * t * t + 1.0;
    if (t < 2.0)
        return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
    return 0.0;
}

inline int Channel(int sum)
{
    return std::clamp((sum + kOne / 2) >> WidthResampler::kWeightBits, 0, 255);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Weighted sums of target columns x (low lane) and x + 1 (high lane) as 32-bit B, G, R, A, rounded and
// shifted. Four source pixels per group are split into taps 0 and 1 and taps 2 and 3, each channel's
// pair of 16-bit values next to each other, so one multiply-add per half weighs and sums a pair.
__attribute__((target("avx2"), always_inline)) inline __m256i ColumnPair(
    const std::uint32_t* first, const std::uint32_t* second, const std::int16_t* weights, int groups)
{
    const __m256i pairUp = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5,
        2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i zero = _mm256_setzero_si256();
    __m256i sum = _mm256_set1_epi32(kOne / 2);
    for (int g = 0; g < groups; ++g, first += kTapGroup, second += kTapGroup, weights += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second));
        const __m256i pixels
            = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1), pairUp);
        const __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi8(pixels, zero),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
        const __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi8(pixels, zero),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 16)));
        sum = _mm256_add_epi32(sum, _mm256_add_epi32(low, high));
    }
    return _mm256_srai_epi32(sum, WidthResampler::kWeightBits);
}
#endif

} // namespace

WidthResampler::WidthResampler(int from, int to)
    : from_(std::clamp(from, 1, kMaxColumns))
    , to_(std::clamp(to, 1, kMaxColumns))
{
    const double scale = static_cast<double>(to_) / from_; // target columns per source column
    const double stretch = std::min(1.0, scale); // the filter widens by 1 / scale when narrowing
    const double radius = 2.0 / stretch; // in source columns
    const int needed = static_cast<int>(std::ceil(2.0 * radius));
    taps_ = std::min((needed + kTapGroup - 1) / kTapGroup * kTapGroup, from_);
    starts_.resize(static_cast<std::size_t>(to_));
    weights_.resize(static_cast<std::size_t>(to_) * taps_);
    std::vector<double> exact(static_cast<std::size_t>(taps_));
    for (int x = 0; x < to_; ++x) {
        // The window holds every source column within the radius of the target column's centre; at
        // the edges it is moved inwards, and the columns beyond the frame simply take no part.
        const double centre = (x + 0.5) / scale - 0.5;
        const int start = std::clamp(static_cast<int>(std::floor(centre - radius)) + 1, 0, from_ - taps_);
        double sum = 0.0;
        for (int k = 0; k < taps_; ++k) {
            exact[k] = CatmullRom((start + k - centre) * stretch);
            sum += exact[k];
        }
        std::int16_t* weights = &weights_[static_cast<std::size_t>(x) * taps_];
        int total = 0, largest = 0;
        for (int k = 0; k < taps_; ++k) {
            weights[k] = static_cast<std::int16_t>(std::lround(exact[k] / sum * kOne));
            total += weights[k];
            if (std::abs(exact[k]) > std::abs(exact[largest]))
                largest = k;
        }
        weights[largest] = static_cast<std::int16_t>(weights[largest] + kOne - total); // flat stays flat
        starts_[static_cast<std::size_t>(x)] = start;
    }

    if (taps_ % kTapGroup != 0)
        return; // too few source columns for a whole group: the portable path serves
    const int groups = taps_ / kTapGroup;
    pairedWeights_.reserve(static_cast<std::size_t>(to_ / 2) * groups * 32);
    for (int x = 0; x + 1 < to_; x += 2)
        for (int g = 0; g < groups; ++g)
            for (int half = 0; half < 2; ++half) // taps 0 and 1, then taps 2 and 3 of the group
                for (int column = 0; column < 2; ++column) // column x, then x + 1
                    for (int channel = 0; channel < 4; ++channel)
                        for (int tap = 0; tap < 2; ++tap)
                            pairedWeights_.push_back(Weights(x + column)[g * kTapGroup + half * 2 + tap]);
}

std::span<const std::int16_t> WidthResampler::Weights(int x) const
{
    return { weights_.data() + static_cast<std::size_t>(x) * taps_, static_cast<std::size_t>(taps_) };
}

bool WidthResampler::Fits(const QImage& source, const QImage& target) const
{
    const bool sourceFormat = source.format() == QImage::Format_RGB32
        || source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_ARGB32_Premultiplied;
    return !source.isNull() && sourceFormat && source.width() == from_
        && target.format() == QImage::Format_RGB32 && target.width() == to_
        && target.height() == source.height();
}

std::uint32_t WidthResampler::Column(const std::uint32_t* source, int x) const
{
    const std::uint32_t* pixels = source + starts_[static_cast<std::size_t>(x)];
    const std::int16_t* weights = &weights_[static_cast<std::size_t>(x) * taps_];
    int blue = 0, green = 0, red = 0, alpha = 0;
    for (int k = 0; k < taps_; ++k) {
        const std::uint32_t p = pixels[k];
        const int w = weights[k];
        blue += w * static_cast<int>(p & 0xffu);
        green += w * static_cast<int>((p >> 8) & 0xffu);
        red += w * static_cast<int>((p >> 16) & 0xffu);
        alpha += w * static_cast<int>(p >> 24);
    }
    return static_cast<std::uint32_t>(Channel(alpha)) << 24 | static_cast<std::uint32_t>(Channel(red)) << 16
        | static_cast<std::uint32_t>(Channel(green)) << 8 | static_cast<std::uint32_t>(Channel(blue));
}

void WidthResampler::RowPortable(const std::uint32_t* source, std::uint32_t* target) const
{
    for (int x = 0; x < to_; ++x)
        target[x] = Column(source, x);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void WidthResampler::RowAvx2(
    const std::uint32_t* source, std::uint32_t* target) const
{
    const int groups = taps_ / kTapGroup;
    const std::size_t pairStride = static_cast<std::size_t>(groups) * 32;
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 4 <= to_; x += 4) {
        const std::int16_t* weights = pairedWeights_.data() + static_cast<std::size_t>(x / 2) * pairStride;
        const __m256i first = ColumnPair(source + starts_[x], source + starts_[x + 1], weights, groups);
        const __m256i second
            = ColumnPair(source + starts_[x + 2], source + starts_[x + 3], weights + pairStride, groups);
        // Saturating packs clamp to 0..255; they leave columns x, x + 2 in the low lane and x + 1,
        // x + 3 in the high one, which the permutation puts back in order.
        const __m256i words = _mm256_packs_epi32(first, second);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), inOrder);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm256_castsi256_si128(bytes));
    }
    for (; x < to_; ++x)
        target[x] = Column(source, x);
}
#endif

bool WidthResampler::Resample(const QImage& source, QImage& target) const
{
    if (!Fits(source, target))
        return false;
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2() && taps_ % kTapGroup == 0) {
        for (int y = 0; y < source.height(); ++y)
            RowAvx2(reinterpret_cast<const std::uint32_t*>(source.constScanLine(y)),
                reinterpret_cast<std::uint32_t*>(target.scanLine(y)));
        return true;
    }
#endif
    return ResamplePortable(source, target);
}

bool WidthResampler::ResamplePortable(const QImage& source, QImage& target) const
{
    if (!Fits(source, target))
        return false;
    for (int y = 0; y < source.height(); ++y)
        RowPortable(reinterpret_cast<const std::uint32_t*>(source.constScanLine(y)),
            reinterpret_cast<std::uint32_t*>(target.scanLine(y)));
    return true;
}

} // namespace slidecaster
