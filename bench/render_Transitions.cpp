// Milliseconds per transition frame at 720x480, 1280x720 and 1920x1080 (N = 60, no display frames):
// every kind with its default parameters (the table that shows the slowest kinds), then the
// directions and variants that draw differently, then the part of a step that is not per frame.
#include "RenderBench.h"

using namespace slidecaster;
using namespace slidecaster::bench;

namespace {

// std::nullopt runs the kind with its default parameters.
void TransitionFrame(benchmark::State& state, int kind)
{
    RunTransitionFrames(state, kind, std::nullopt);
}

void TransitionVariant(benchmark::State& state, int kind, int param, int param2)
{
    RunTransitionFrames(state, kind, TransitionParams { param, param2 });
}

// Decoding and fitting both pictures: a step of N = 0 and no display frames.
void StepOverhead(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // The two picture paths are fetched once, outside the timed loop.
    const std::string from = Picture(0);
    const std::string to = Picture(1);
    for (auto _ : state) {
        // A new source, sink and context each iteration, so every run pays the whole per-step
        // cost; kind 0 is Alpha, as in the registrations below.
        TransitionPairSource source(from, to, 20, NewTransition(0), 0, 0, 0xFF000000);
        DiscardingSink sink;
        RenderContext context(RenderMode::Encode, width, height, source);
        // Frames go to the discarding sink, so nothing is shown or written.
        context.pacing.windowGraphics = &sink;
        // DoNotOptimize on the result keeps the step from being optimised away.
        benchmark::DoNotOptimize(RunTransitionStep(context, 1));
    }
}

} // namespace

// The captured number is the transition kind, from 0 to 17; Sizes adds the output sizes.
BENCHMARK_CAPTURE(TransitionFrame, Alpha, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Accordion, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Blinds, 2)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Circle, 3)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Clock, 4)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, CubeFly, 5)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, DiagonalSweep, 6)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Door, 7)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Flip, 8)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Fly, 9)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Polygon, 10)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, RotateIn, 11)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Shutter, 12)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Spin, 13)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Sweep, 14)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Twist, 15)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Wipe, 16)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, Zoom, 17)->Apply(Sizes);

// The last two numbers are param and param2; for example, AlphaThroughWhite runs kind 0 with param
// 1 and param2 0.
BENCHMARK_CAPTURE(TransitionVariant, AlphaThroughWhite, 0, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, AlphaThroughBlack, 0, 2, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, AccordionRightToLeft, 1, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, BlindsRightToLeft, 2, 1, 4)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, CircleIn, 3, 1, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, ClockOneFinger, 4, 0, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, CubeFlyColumns, 5, 2, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, DiagonalSweepRightToLeft, 6, 1, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, DoorClose, 7, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, FlipHorizontal, 8, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, FlyIn, 9, 0, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, PolygonIn9, 10, 9, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, PolygonOut9, 10, 9, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, RotateInAnticlockwise, 11, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, ShutterHorizontal, 12, 1, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, ShutterHardEdge, 12, 0, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, SpinAnticlockwise, 13, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, SweepBottomToUp, 14, 2, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, SweepWide, 14, 0, 80)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, TwistRightToLeft, 15, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, WipeSlide, 16, 2, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionVariant, ZoomOut, 17, 1, 0)->Apply(Sizes);

// MeasureProcessCPUTime counts the CPU time of every thread in the process, not just the benchmark
// thread.
BENCHMARK(StepOverhead)
    ->Args({ 720, 480 })
    ->Args({ 1280, 720 })
    ->Args({ 1920, 1080 })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
