// Conversion of finished RGB frames to I420.
#include "output/I420Conversion.h"

namespace slidecaster {
namespace {

struct Coefficients {
    int yB, yG, yR;
    int uB, uG, uR;
    int vB, vG, vR;
};

constexpr Coefficients kBt601{25, 129, 66, 112, -74, -38, -18, -94, 112};
constexpr Coefficients kBt709{16, 157, 47, 112, -86, -26, -10, -102, 112};

const Coefficients& CoefficientsOf(YuvMatrix matrix) { return matrix == YuvMatrix::Bt709 ? kBt709 : kBt601; }

bool Usable(const QImage& frame, std::span<std::uint8_t> i420)
{
    return !frame.isNull() && frame.width() % 2 == 0 && frame.height() % 2 == 0 &&
           (frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32 ||
            frame.format() == QImage::Format_ARGB32_Premultiplied) &&
           i420.size() >= I420FrameSize(frame.width(), frame.height());
}

inline int Blue(std::uint32_t p) { return static_cast<int>(p & 0xffu); }
inline int Green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xffu); }
inline int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xffu); }

// Written as plain loops over whole rows with no branches, which the compiler turns into vector code
// (this file is built with -O3, and the rows get an AVX2 version picked at load time where the
// processor has it); the per-pixel reference below checks it byte for byte.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SLIDECASTER_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SLIDECASTER_VECTOR_CLONES
#endif

SLIDECASTER_VECTOR_CLONES
void LumaRow(const std::uint32_t* __restrict pixels, std::uint8_t* __restrict luma, int width, Coefficients c)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        luma[x] = static_cast<std::uint8_t>(((c.yB * Blue(p) + c.yG * Green(p) + c.yR * Red(p)) >> 8) + 16);
    }
}

SLIDECASTER_VECTOR_CLONES
void ChromaRow(const std::uint32_t* __restrict top, const std::uint32_t* __restrict bottom, std::uint8_t* __restrict u,
               std::uint8_t* __restrict v, int halfWidth, Coefficients c)
{
    for (int i = 0; i < halfWidth; ++i) {
        const std::uint32_t a = top[2 * i], b = top[2 * i + 1], d = bottom[2 * i], e = bottom[2 * i + 1];
        const int sB = Blue(a) + Blue(b) + Blue(d) + Blue(e);
        const int sG = Green(a) + Green(b) + Green(d) + Green(e);
        const int sR = Red(a) + Red(b) + Red(d) + Red(e);
        u[i] = static_cast<std::uint8_t>(((c.uB * sB + c.uG * sG + c.uR * sR) >> 10) + 128);
        v[i] = static_cast<std::uint8_t>(((c.vB * sB + c.vG * sG + c.vR * sR) >> 10) + 128);
    }
}

} // namespace

YuvMatrix MatrixForFrameHeight(int height) { return height >= 720 ? YuvMatrix::Bt709 : YuvMatrix::Bt601; }

std::size_t I420FrameSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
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
    std::uint8_t* u = luma + static_cast<std::size_t>(width) * height;
    std::uint8_t* v = u + static_cast<std::size_t>(width / 2) * (height / 2);
    for (int y = 0; y < height; y += 2) {
        const auto* top = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
        const auto* bottom = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y + 1));
        LumaRow(top, luma + static_cast<std::size_t>(y) * width, width, c);
        LumaRow(bottom, luma + static_cast<std::size_t>(y + 1) * width, width, c);
        const std::size_t chromaRow = static_cast<std::size_t>(y / 2) * (width / 2);
        ChromaRow(top, bottom, u + chromaRow, v + chromaRow, width / 2, c);
    }
    return true;
}

bool ConvertToI420Reference(const QImage& frame, std::span<std::uint8_t> i420, YuvMatrix matrix)
{
    if (!Usable(frame, i420))
        return false;
    const Coefficients& c = CoefficientsOf(matrix);
    const int width = frame.width();
    const int height = frame.height();
    const auto pixel = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y))[x]; };
    std::uint8_t* luma = i420.data();
    std::uint8_t* u = luma + static_cast<std::size_t>(width) * height;
    std::uint8_t* v = u + static_cast<std::size_t>(width / 2) * (height / 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixel(x, y);
            luma[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(((c.yB * Blue(p) + c.yG * Green(p) + c.yR * Red(p)) >> 8) + 16);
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
