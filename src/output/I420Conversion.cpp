// Conversion of finished RGB frames to I420.
#include "output/I420Conversion.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace slidecaster {
namespace {

// Weights for B, G and R of each output plane; luma weights apply to single pixels and are shifted
// by 8, chroma weights to four-pixel sums and are shifted by 10, the extra 2 bits dividing by
// four.
struct Coefficients {
    int yB, yG, yR;
    int uB, uG, uR;
    int vB, vG, vR;
};

// In both sets the luma weights add to 220, and each chroma row's positive and negative weights
// each add to 112, so white gives Y = (220 * 255 >> 8) + 16 = 235, black 16, and any grey U = V =
// 128; no result leaves 16..239, so the byte casts never wrap.
constexpr Coefficients kBt601 { 25, 129, 66, 112, -74, -38, -18, -94, 112 };
constexpr Coefficients kBt709 { 16, 157, 47, 112, -86, -26, -10, -102, 112 };

const Coefficients& CoefficientsOf(YuvMatrix matrix)
{
    return matrix == YuvMatrix::Bt709 ? kBt709 : kBt601;
}

// Only 32-bit-per-pixel formats read as 0xAARRGGBB words pass, with even sides so that every pixel
// falls in a full 2 x 2 block; alpha is ignored, so a premultiplied frame converts with its
// colours as scaled by their alpha.
bool Usable(const QImage& frame, std::span<std::uint8_t> i420)
{
    return !frame.isNull() && frame.width() % 2 == 0 && frame.height() % 2 == 0
        && (frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
            || frame.format() == QImage::Format_ARGB32_Premultiplied)
        && i420.size() >= I420FrameSize(frame.width(), frame.height());
}

// The channel helpers read QImage's 32-bit pixel word: blue in the low byte, then green, then red.
inline int Blue(std::uint32_t p)
{
    return static_cast<int>(p & 0xffu);
}
inline int Green(std::uint32_t p)
{
    return static_cast<int>((p >> 8) & 0xffu);
}
inline int Red(std::uint32_t p)
{
    return static_cast<int>((p >> 16) & 0xffu);
}

void LumaRow(const std::uint32_t* pixels, std::uint8_t* luma, int width, const Coefficients& c)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        luma[x] = static_cast<std::uint8_t>(((c.yB * Blue(p) + c.yG * Green(p) + c.yR * Red(p)) >> 8) + 16);
    }
}

void ChromaRow(const std::uint32_t* top, const std::uint32_t* bottom, std::uint8_t* u, std::uint8_t* v,
    int halfWidth, const Coefficients& c)
{
    for (int i = 0; i < halfWidth; ++i) {
        // a and b are a block's top pair and d and e the two pixels below them; each channel sum
        // covers four pixels, at most 1020.
        const std::uint32_t a = top[2 * i], b = top[2 * i + 1], d = bottom[2 * i], e = bottom[2 * i + 1];
        const int sB = Blue(a) + Blue(b) + Blue(d) + Blue(e);
        const int sG = Green(a) + Green(b) + Green(d) + Green(e);
        const int sR = Red(a) + Red(b) + Red(d) + Red(e);
        u[i] = static_cast<std::uint8_t>(((c.uB * sB + c.uG * sG + c.uR * sR) >> 10) + 128);
        v[i] = static_cast<std::uint8_t>(((c.vB * sB + c.vG * sG + c.vR * sR) >> 10) + 128);
    }
}

// Two rows at a time: both luma rows and the chroma row between them.
void RowPairPortable(const std::uint32_t* top, const std::uint32_t* bottom, std::uint8_t* lumaTop,
    std::uint8_t* lumaBottom, std::uint8_t* u, std::uint8_t* v, int width, const Coefficients& c)
{
    LumaRow(top, lumaTop, width, c);
    LumaRow(bottom, lumaBottom, width, c);
    ChromaRow(top, bottom, u, v, width / 2, c);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen pixels per step. A pixel read as two 16-bit halves is (G << 8 | B, A << 8 | R): masking
// the odd bytes leaves B and R, shifting first leaves G (and A), so one multiply-add of each with
// the coefficient pairs gives the weighted sum per pixel in 32 bits.
#define SLIDECASTER_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

SLIDECASTER_AVX2_INLINE __m256i LumaSums(__m256i pixels, __m256i blueRed, __m256i green)
{
    // The mask keeps bytes 0 and 2 of each pixel; because the high coefficient word of `green` is
    // zero, alpha's product drops out of the sum.
    const __m256i mask = _mm256_set1_epi32(0x00ff00ff);
    const __m256i br = _mm256_and_si256(pixels, mask);
    const __m256i ga = _mm256_and_si256(_mm256_srli_epi32(pixels, 8), mask);
    return _mm256_add_epi32(_mm256_madd_epi16(br, blueRed), _mm256_madd_epi16(ga, green));
}

// 32-bit values of two registers (eight each, in order) narrowed to sixteen bytes in order.
SLIDECASTER_AVX2_INLINE __m128i NarrowToBytes(__m256i first, __m256i second)
{
    // packs_epi32 works within each 128-bit half, leaving the 64-bit quarters as first 0-3, second
    // 0-3, first 4-7, second 4-7; the 0xd8 permutation swaps the middle two before the unsigned
    // pack to bytes.
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xd8);
    const __m128i low = _mm256_castsi256_si128(words), high = _mm256_extracti128_si256(words, 1);
    return _mm_packus_epi16(low, high);
}

// U and V of four 2 x 2 blocks (eight pixels of both rows), as 32-bit U, V pairs. The blocks' sums
// (B, R and G, A, 16 bits each) are weighted for U in the low 32 bits of a 64-bit lane and for V in
// the high 32 bits.
SLIDECASTER_AVX2_INLINE __m256i ChromaPairs(__m256i t, __m256i b, __m256i blueRed, __m256i green)
{
    const __m256i mask = _mm256_set1_epi32(0x00ff00ff);
    // Each register holds eight pixels, four blocks wide; adding the rows gives vertical sums of
    // at most 510 per 16-bit word, which cannot overflow.
    __m256i br = _mm256_add_epi16(_mm256_and_si256(t, mask), _mm256_and_si256(b, mask));
    __m256i ga = _mm256_add_epi16(
        _mm256_and_si256(_mm256_srli_epi32(t, 8), mask), _mm256_and_si256(_mm256_srli_epi32(b, 8), mask));
    br = _mm256_add_epi16(br, _mm256_srli_epi64(br, 32)); // each block's sums in its low 32 bits
    ga = _mm256_add_epi16(ga, _mm256_srli_epi64(ga, 32));
    br = _mm256_shuffle_epi32(br, 0xa0); // ... copied into the high 32 bits
    ga = _mm256_shuffle_epi32(ga, 0xa0);
    const __m256i sums = _mm256_add_epi32(_mm256_madd_epi16(br, blueRed), _mm256_madd_epi16(ga, green));
    // The arithmetic shift matches the scalar >> on negative sums, which blue-heavy colours give
    // for V.
    return _mm256_add_epi32(_mm256_srai_epi32(sums, 10), _mm256_set1_epi32(128));
}

__attribute__((target("avx2"))) void RowPairAvx2(const std::uint32_t* top, const std::uint32_t* bottom,
    std::uint8_t* lumaTop, std::uint8_t* lumaBottom, std::uint8_t* u, std::uint8_t* v, int width,
    const Coefficients& c)
{
    // Each 32-bit lane holds yB in its low 16 bits and yR in its high 16, lining up with the B, R
    // word pair LumaSums extracts.
    const __m256i lumaBlueRed = _mm256_set1_epi32((c.yR << 16) | c.yB);
    const __m256i lumaGreen = _mm256_set1_epi32(c.yG);
    const __m256i sixteen = _mm256_set1_epi32(16);
    // The low value is masked to 16 bits so a negative coefficient's sign bits do not spill into
    // the high word.
    const auto pair = [](int low, int high) {
        return static_cast<int>((static_cast<unsigned>(high) << 16) | (static_cast<unsigned>(low) & 0xffffu));
    };
    // U's blue and red weights sit in the low 32 bits of each 64-bit lane and V's in the high 32,
    // where ChromaPairs has copied each block's sums.
    const __m256i chromaBlueRed = _mm256_set1_epi64x(
        (static_cast<long long>(pair(c.vB, c.vR)) << 32) | static_cast<unsigned>(pair(c.uB, c.uR)));
    const __m256i chromaGreen = _mm256_set1_epi64x(
        (static_cast<long long>(pair(c.vG, 0)) << 32) | static_cast<unsigned>(pair(c.uG, 0)));
    // Sends the even bytes (U) to the low eight bytes and the odd bytes (V) to the high eight.
    const __m128i separate = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    int x = 0;
    // Each step yields sixteen luma bytes per row and eight U and eight V bytes; fewer than
    // sixteen leftover pixels, an even count since the width is even, go to the portable code
    // after the loop.
    for (; x + 16 <= width; x += 16) {
        const auto* t = reinterpret_cast<const __m256i*>(top + x);
        const auto* b = reinterpret_cast<const __m256i*>(bottom + x);
        const __m256i t0 = _mm256_loadu_si256(t), t1 = _mm256_loadu_si256(t + 1);
        const __m256i b0 = _mm256_loadu_si256(b), b1 = _mm256_loadu_si256(b + 1);
        const __m256i yt0
            = _mm256_add_epi32(_mm256_srli_epi32(LumaSums(t0, lumaBlueRed, lumaGreen), 8), sixteen);
        const __m256i yt1
            = _mm256_add_epi32(_mm256_srli_epi32(LumaSums(t1, lumaBlueRed, lumaGreen), 8), sixteen);
        const __m256i yb0
            = _mm256_add_epi32(_mm256_srli_epi32(LumaSums(b0, lumaBlueRed, lumaGreen), 8), sixteen);
        const __m256i yb1
            = _mm256_add_epi32(_mm256_srli_epi32(LumaSums(b1, lumaBlueRed, lumaGreen), 8), sixteen);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lumaTop + x), NarrowToBytes(yt0, yt1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lumaBottom + x), NarrowToBytes(yb0, yb1));
        // Eight blocks: U0 V0 ... U7 V7 as bytes, then the U bytes first.
        const __m128i uv = _mm_shuffle_epi8(NarrowToBytes(ChromaPairs(t0, b0, chromaBlueRed, chromaGreen),
                                                ChromaPairs(t1, b1, chromaBlueRed, chromaGreen)),
            separate);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), uv);
        // unpackhi moves the V half down so that storel writes its eight bytes.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_unpackhi_epi64(uv, uv));
    }
    RowPairPortable(top + x, bottom + x, lumaTop + x, lumaBottom + x, u + x / 2, v + x / 2, width - x, c);
}

bool HasAvx2()
{
    // The CPU is queried once, on first use; later calls reuse the cached answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

using RowPairFunction = void (*)(const std::uint32_t*, const std::uint32_t*, std::uint8_t*, std::uint8_t*,
    std::uint8_t*, std::uint8_t*, int, const Coefficients&);

// Chosen at run time, so a build that contains the AVX2 code still falls back to the portable code
// on a CPU without AVX2.
RowPairFunction FastestRowPair()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2())
        return RowPairAvx2;
#endif
    return RowPairPortable;
}

} // namespace

YuvMatrix MatrixForFrameHeight(int height)
{
    // A 1280 x 720 frame gets BT.709; a 720 x 576 frame gets BT.601.
    return height >= 720 ? YuvMatrix::Bt709 : YuvMatrix::Bt601;
}

std::size_t I420FrameSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // For 720 x 576: 414720 luma bytes plus two chroma planes of 103680 bytes, 622080 in all.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 / 2;
}

bool ConvertToI420(const QImage& frame, std::span<std::uint8_t> i420, YuvMatrix matrix)
{
    if (!Usable(frame, i420))
        return false;
    const Coefficients& c = CoefficientsOf(matrix);
    const int width = frame.width();
    const int height = frame.height();
    std::uint8_t* luma = i420.data();
    // The planes follow one another without padding: U starts after width x height bytes, V after
    // a further (width / 2) x (height / 2).
    std::uint8_t* u = luma + static_cast<std::size_t>(width) * height;
    std::uint8_t* v = u + static_cast<std::size_t>(width / 2) * (height / 2);
    const RowPairFunction rowPair = FastestRowPair();
    // Each pass fills two luma rows and the one chroma row their blocks produce; rows are fetched
    // by constScanLine, so QImage's row padding is stepped over.
    for (int y = 0; y < height; y += 2) {
        const auto* top = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
        const auto* bottom = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y + 1));
        const std::size_t chromaRow = static_cast<std::size_t>(y / 2) * (width / 2);
        rowPair(top, bottom, luma + static_cast<std::size_t>(y) * width,
            luma + static_cast<std::size_t>(y + 1) * width, u + chromaRow, v + chromaRow, width, c);
    }
    return true;
}

// The formulas match the fast path; its narrowing saturates where these casts truncate, but since
// every result stays within 16..239 both produce the same bytes.
bool ConvertToI420Reference(const QImage& frame, std::span<std::uint8_t> i420, YuvMatrix matrix)
{
    if (!Usable(frame, i420))
        return false;
    const Coefficients& c = CoefficientsOf(matrix);
    const int width = frame.width();
    const int height = frame.height();
    const auto pixel
        = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y))[x]; };
    std::uint8_t* luma = i420.data();
    std::uint8_t* u = luma + static_cast<std::size_t>(width) * height;
    std::uint8_t* v = u + static_cast<std::size_t>(width / 2) * (height / 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixel(x, y);
            luma[static_cast<std::size_t>(y) * width + x]
                = static_cast<std::uint8_t>(((c.yB * Blue(p) + c.yG * Green(p) + c.yR * Red(p)) >> 8) + 16);
        }
    for (int j = 0; j < height / 2; ++j)
        for (int i = 0; i < width / 2; ++i) {
            int sB = 0, sG = 0, sR = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint32_t p = pixel(2 * i + dx, 2 * j + dy);
                    sB += Blue(p);
                    sG += Green(p);
                    sR += Red(p);
                }
            const std::size_t at = static_cast<std::size_t>(j) * (width / 2) + i;
            u[at] = static_cast<std::uint8_t>(((c.uB * sB + c.uG * sG + c.uR * sR) >> 10) + 128);
            v[at] = static_cast<std::uint8_t>(((c.vB * sB + c.vG * sG + c.vR * sR) >> 10) + 128);
        }
    return true;
}

} // namespace slidecaster
