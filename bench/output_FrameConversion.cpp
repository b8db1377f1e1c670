// Speed of the per-frame work between the renderer and the encoder at DVD sizes: the width resampling
// of square-pixel frames to the stored width (vector and portable paths) and the I420 conversion.
#include "output/I420Conversion.h"
#include "output/WidthResampler.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <vector>

using namespace slidecaster;

namespace {

QImage Noise(int width, int height)
{
    QRandomGenerator random(3);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));
    return image;
}

// One iteration is one frame. Arguments: drawn width, stored width, height.
void Resample(benchmark::State& state, bool portable)
{
    const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    const QImage source = Noise(from, height);
    QImage target(to, height, QImage::Format_RGB32);
    const WidthResampler resampler(from, to);
    for (auto _ : state) {
        const bool done
            = portable ? resampler.ResamplePortable(source, target) : resampler.Resample(source, target);
        benchmark::DoNotOptimize(done);
        benchmark::ClobberMemory();
    }
}

void WidthResampling(benchmark::State& state)
{
    Resample(state, false);
}
void WidthResamplingPortable(benchmark::State& state)
{
    Resample(state, true);
}

void ToI420(benchmark::State& state)
{
    const QImage frame = Noise(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<std::uint8_t> i420(I420FrameSize(frame.width(), frame.height()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertToI420(frame, i420, YuvMatrix::Bt601));
        benchmark::ClobberMemory();
    }
}

} // namespace

// DVD NTSC and PAL at 4:3 and 16:9.
BENCHMARK(WidthResampling)
    ->Args({ 640, 720, 480 })
    ->Args({ 768, 720, 576 })
    ->Args({ 854, 720, 480 })
    ->Args({ 1024, 720, 576 });
BENCHMARK(WidthResamplingPortable)->Args({ 640, 720, 480 })->Args({ 768, 720, 576 });
BENCHMARK(ToI420)->Args({ 720, 480 })->Args({ 720, 576 });
