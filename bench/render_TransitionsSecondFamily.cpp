// Milliseconds per transition frame of Diagonal sweep, Door, Flip, Fly, Polygon and Rotate in, with
// Alpha as the reference, at 720x480, 1280x720 and 1920x1080 (N = 60, no display frames).
#include "RenderBench.h"

using namespace slidecaster;
using namespace slidecaster::bench;

namespace {

void TransitionFrame(benchmark::State& state, int kind, int param, int param2)
{
    RunTransitionFrames(state, kind, TransitionParams{param, param2});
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
