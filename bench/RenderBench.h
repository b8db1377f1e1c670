// Shared by the transition benchmarks: two detailed full-HD pictures and one transition step of
// N = 60 frames rendered into a sink that discards them.
#pragma once

#include "model/TransitionSettings.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>
#include <string>

namespace slidecaster::bench {

class DiscardingSink final : public FrameSink {
public:
    void ShowFrame(const QImage&) override { }
    bool WantsPacing() const override { return false; }
};

inline constexpr int kTransitionFrames = 60;

// Two full-HD pictures with detail everywhere (BMP: decoding stays a small share of the step).
inline std::string Picture(int which)
{
    static QTemporaryDir dir;
    static std::string paths[2];
    std::string& path = paths[which];
    if (path.empty()) {
        QImage image(1920, 1080, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = which == 0 ? qRgb((x * 3) & 255, (y * 5) & 255, ((x + y) * 7) & 255)
                                    : qRgb((x ^ y) & 255, (x / 8) & 255, 255 - ((y * 2) & 255));
        }
        const QString file = dir.filePath(QString("picture%1.bmp").arg(which));
        image.save(file);
        path = file.toStdString();
    }
    return path;
}

// One step at 1 frame a second: 60 transition frames, no display frames; frames are discarded.
// `params` absent: the kind's default parameters.
inline void RunTransitionFrames(benchmark::State& state, int kind, std::optional<TransitionParams> params)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::string from = Picture(0);
    const std::string to = Picture(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto transition = NewTransition(kind);
        if (params)
            transition->SetParams(params->first, params->second);
        TransitionPairSource source(from, to, 20, std::move(transition), kTransitionFrames, 0, 0xFF000000);
        DiscardingSink sink;
        RenderContext context(RenderMode::Encode, width, height, source);
        context.pacing.windowGraphics = &sink;
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunTransitionStep(context, 1));
    }
    // Per transition frame; loading the pictures is spread over the 60 frames.
    state.counters["ms_per_frame"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kTransitionFrames / 1000.0,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({ 720, 480 })
        ->Args({ 1280, 720 })
        ->Args({ 1920, 1080 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
}

} // namespace slidecaster::bench
