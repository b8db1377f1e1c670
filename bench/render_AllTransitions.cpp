// Milliseconds per transition frame of all eighteen kinds with their default parameters at 720x480,
// 1280x720 and 1920x1080 (N = 60, no display frames): the table that shows the slowest kinds.
#include "RenderBench.h"

using namespace slidecaster;
using namespace slidecaster::bench;

namespace {

void TransitionFrame(benchmark::State& state, int kind) { RunTransitionFrames(state, kind, std::nullopt); }

} // namespace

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
