// Milliseconds per transition frame of Shutter, Spin, Sweep, Twist, Wipe and Zoom in each of their
// directions, with Alpha as the reference, at 720x480, 1280x720 and 1920x1080 (N = 60).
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
BENCHMARK_CAPTURE(TransitionFrame, ShutterVertical, 12, 0, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, ShutterHorizontal, 12, 1, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, ShutterHardEdge, 12, 0, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, SpinClockwise, 13, 0, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, SpinAnticlockwise, 13, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, SweepLeftToRight, 14, 0, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, SweepBottomToUp, 14, 2, 40)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, SweepWide, 14, 0, 80)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, TwistLeftToRight, 15, 0, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, TwistRightToLeft, 15, 1, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, WipePush, 16, 0, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, WipeSlide, 16, 2, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, ZoomIn, 17, 0, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(TransitionFrame, ZoomOut, 17, 1, 0)->Apply(Sizes);
