// The two-pixel linear mix every drawing path shares, so that portable and vector code agree byte for
// byte: a (256 - w) + b w >> 8 on each 8-bit channel, w (the weight of b) in 0..256.
#pragma once

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace slidecaster {

inline std::uint32_t MixPixel(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    const std::uint32_t keep = 256 - w;
    const std::uint32_t low = (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const std::uint32_t high = (((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
    return low | high;
}

#if defined(__x86_64__) && defined(__GNUC__)
// True when the processor runs AVX2 (asked once).
inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The same on sixteen channels widened to 16 bits (the sum stays below 65536).
__attribute__((target("avx2"))) inline __m256i MixChannels(__m256i a, __m256i b, __m256i w)
{
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, keep), _mm256_mullo_epi16(b, w)), 8);
}

// Eight pixels at once, each with its own weight, given in both 16-bit halves of its 32-bit lane.
__attribute__((target("avx2"))) inline __m256i MixPixelsWeightedTwice(__m256i a, __m256i b, __m256i twice)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = MixChannels(
        _mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi32(twice, twice));
    const __m256i high = MixChannels(
        _mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi32(twice, twice));
    return _mm256_packus_epi16(low, high);
}

// Eight pixels at once, each with its own weight (0..256) in its 32-bit lane.
__attribute__((target("avx2"))) inline __m256i MixPixels(__m256i a, __m256i b, __m256i w)
{
    return MixPixelsWeightedTwice(a, b, _mm256_or_si256(w, _mm256_slli_epi32(w, 16)));
}
#endif

} // namespace slidecaster
