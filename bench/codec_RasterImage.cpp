// Benchmarks of the raster image on a photo-sized picture: JPEG load, quarter turn, resample to the editor's
// size.
#include "codec/RasterImage.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace slidecaster;

namespace {

// A 4000 x 3000 JPEG with gradients and fine detail, made once.
const std::vector<uint8_t>& PhotoJpeg()
{
    // Built once on first call by the immediately invoked lambda, so every benchmark shares the
    // same encoded bytes.
    static const std::vector<uint8_t> file = [] {
        RasterImage image;
        // With 24 bits each pixel takes three bytes, hence the 3 * x offsets below.
        image.Create(4000, 3000, 24);
        for (int y = 0; y < image.Height(); ++y) {
            uint8_t* row = image.Row(y);
            for (int x = 0; x < image.Width(); ++x) {
                row[3 * x] = static_cast<uint8_t>(x * 255 / 4000);
                row[3 * x + 1] = static_cast<uint8_t>(y * 255 / 3000);
                // The XOR of 7-pixel columns and 5-pixel rows makes a fine checker pattern, giving
                // the JPEG high-frequency detail to encode.
                row[3 * x + 2] = static_cast<uint8_t>(((x / 7) ^ (y / 5)) & 0xFF);
            }
        }
        std::vector<uint8_t> jpeg;
        image.Encode(ImageType::Jpeg, jpeg);
        return jpeg;
    }();
    return file;
}

const RasterImage& Photo()
{
    // Decoded once from the shared JPEG; later calls return this image without decoding again.
    static const RasterImage image = [] {
        RasterImage decoded;
        decoded.Decode(PhotoJpeg(), ImageType::Jpeg);
        return decoded;
    }();
    return image;
}

void LoadJpeg4000x3000(benchmark::State& state)
{
    const auto& file = PhotoJpeg();
    for (auto _ : state) {
        RasterImage image;
        benchmark::DoNotOptimize(image.Decode(file, ImageType::Jpeg));
    }
    // Bytes processed is iterations times the JPEG size, so the report shows decode throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(LoadJpeg4000x3000)->Unit(benchmark::kMillisecond);

void RotateLeft4000x3000(benchmark::State& state)
{
    RasterImage image = Photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(image.RotateLeft());
}
BENCHMARK(RotateLeft4000x3000)->Unit(benchmark::kMillisecond);

void Resample4000x3000To660x495(benchmark::State& state)
{
    for (auto _ : state) {
        // Copying the full 4000 x 3000 image from Photo() is kept out of the timing, so only the
        // resample is measured on a fresh copy each iteration.
        state.PauseTiming();
        RasterImage image = Photo();
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.Resample(660, 495));
    }
}
BENCHMARK(Resample4000x3000To660x495)->Unit(benchmark::kMillisecond);

} // namespace
