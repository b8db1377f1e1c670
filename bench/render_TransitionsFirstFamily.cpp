// Cost of one transition frame of Accordion, Blinds, Circle, Clock and Cube fly, with Alpha as the yardstick.
#include "model/TransitionSettings.h"
#include "render/RenderContext.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <string>

using namespace slidecaster;

namespace {

constexpr int kTransitionFrames = 60;

class NullSink final : public FrameSink {
public:
    void ShowFrame(const QImage&) override { }
    bool WantsPacing() const override { return false; }
};

// Two smooth pictures per size, written once (lossless, so decoding is cheap next to the frames).
const std::pair<std::string, std::string>& Pictures(int w, int h)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, std::pair<std::string, std::string>> made;
    auto& entry = made[{ w, h }];
    if (entry.first.empty()) {
        for (int which = 0; which < 2; ++which) {
            QImage image(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < w; ++x)
                    line[x] = qRgb((x * 255) / w, which ? 200 : (y * 255) / h,
                        static_cast<int>(128 + 100 * std::sin(0.01 * (x + which * y))));
            }
            const QString path = dir.filePath(QString("p%1x%2_%3.bmp").arg(w).arg(h).arg(which));
            image.save(path);
            (which ? entry.second : entry.first) = path.toStdString();
        }
    }
    return entry;
}

// Arguments: kind, param, param2, width, height. One iteration renders a whole step of N = 60
// transition frames and no display frames; the counter gives the time per transition frame.
void TransitionFrame(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(3));
    const int h = static_cast<int>(state.range(4));
    const auto& [from, to] = Pictures(w, h);
    for (auto _ : state) {
        auto transition = NewTransition(kind);
        transition->SetParams(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
        TransitionPairSource source(from, to, 20, std::move(transition), 1, 0, 0xFF000000);
        NullSink sink;
        RenderContext context(RenderMode::TransitionPreview, w, h, source);
        context.windowGraphics = &sink;
        benchmark::DoNotOptimize(RunTransitionStep(context, kTransitionFrames));
    }
    state.counters["per_frame"] = benchmark::Counter(
        kTransitionFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b, int kind, int param, int param2)
{
    for (const auto& [w, h] : { std::pair { 720, 480 }, std::pair { 1280, 720 }, std::pair { 1920, 1080 } })
        b->Args({ kind, param, param2, w, h });
    // The machine is shared: CPU time of the whole process (Qt scales on pooled threads), and the
    // least of a few runs, are the fairest estimate of the work itself.
    b->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->Repetitions(3)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// The part of a step that is not per frame (decoding and fitting both pictures): N = 0, T = 0.
void StepOverhead(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const auto& [from, to] = Pictures(w, h);
    for (auto _ : state) {
        TransitionPairSource source(from, to, 20, NewTransition(0), 0, 0, 0xFF000000);
        NullSink sink;
        RenderContext context(RenderMode::TransitionPreview, w, h, source);
        context.windowGraphics = &sink;
        benchmark::DoNotOptimize(RunTransitionStep(context, kTransitionFrames));
    }
}

} // namespace

BENCHMARK(StepOverhead)
    ->Args({ 720, 480 })
    ->Args({ 1280, 720 })
    ->Args({ 1920, 1080 })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(TransitionFrame)->Name("Alpha")->Apply([](auto* b) { Sizes(b, 0, 0, 0); });
BENCHMARK(TransitionFrame)->Name("Accordion")->Apply([](auto* b) { Sizes(b, 1, 0, 0); });
BENCHMARK(TransitionFrame)->Name("Blinds")->Apply([](auto* b) { Sizes(b, 2, 0, 8); });
BENCHMARK(TransitionFrame)->Name("Circle")->Apply([](auto* b) { Sizes(b, 3, 0, 40); });
BENCHMARK(TransitionFrame)->Name("CircleIn")->Apply([](auto* b) { Sizes(b, 3, 1, 40); });
BENCHMARK(TransitionFrame)->Name("Clock")->Apply([](auto* b) { Sizes(b, 4, 2, 1); });
BENCHMARK(TransitionFrame)->Name("ClockOneFinger")->Apply([](auto* b) { Sizes(b, 4, 0, 1); });
BENCHMARK(TransitionFrame)->Name("CubeFlyRows")->Apply([](auto* b) { Sizes(b, 5, 0, 0); });
BENCHMARK(TransitionFrame)->Name("CubeFlyColumns")->Apply([](auto* b) { Sizes(b, 5, 2, 0); });
