// Milliseconds per transition frame of Diagonal sweep, Door, Flip, Fly, Polygon and Rotate in, with
// Alpha as the reference, at 720x480, 1280x720 and 1920x1080 (N = 60, no display frames).
#include "model/TransitionSettings.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace slidecaster;

namespace {

class NullSink final : public FrameSink {
public:
    void ShowFrame(const QImage&) override { }
    bool WantsPacing() const override { return false; }
};

constexpr int kFrames = 60;

// Two detailed pictures, written once.
const std::string& PicturePath(int which)
{
    static QTemporaryDir dir;
    static std::string paths[2];
    if (paths[which].empty()) {
        QImage image(1920, 1080, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = which == 0 ? qRgb(x % 256, y % 256, (x ^ y) % 256)
                                     : qRgb((x + y) % 256, 80, (x * y) % 256);
        }
        const QString path = dir.filePath(QString("picture%1.bmp").arg(which));
        image.save(path);
        paths[which] = path.toStdString();
    }
    return paths[which];
}

// One step of kFrames transition frames at 1 frame a second (so N = 60, T = 60), frames discarded.
void TransitionFrame(benchmark::State& state, int kind, int param, int param2)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto transition = NewTransition(kind);
        transition->SetParams(param, param2);
        TransitionPairSource source(
            PicturePath(0), PicturePath(1), 20, std::move(transition), kFrames, 0, 0xFF000000);
        NullSink sink;
        RenderContext context(RenderMode::Encode, width, height, source);
        context.windowGraphics = &sink;
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunTransitionStep(context, 1));
    }
    // Processor time (all threads) per transition frame; loading the two pictures (BMP, quick to
    // decode) is spread over the 60.
    state.counters["ms_per_frame"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 1000.0,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({ 720, 480 })
        ->Args({ 1280, 720 })
        ->Args({ 1920, 1080 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
}

} // namespace

BENCHMARK_CAPTURE(TransitionFrame, Alpha, 0, 0, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, DiagonalSweep, 6, 0, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, DoorOpen, 7, 0, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, DoorClose, 7, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, FlipVertical, 8, 0, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, FlipHorizontal, 8, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, FlyIn, 9, 0, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, FlyOut, 9, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, PolygonOut9, 10, 9, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, PolygonIn9, 10, 9, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, RotateIn, 11, 0, 0)->Apply(Sizes);
