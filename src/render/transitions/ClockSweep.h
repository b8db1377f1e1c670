// Clock's geometry: pies sweeping clockwise from twelve o'clock (and the other fingers' starts).
#pragma once

#include "render/transitions/FadeStep.h"

#include <QPainterPath>
#include <vector>

namespace slidecaster {

enum class ClockFingers { One = 0, Two = 1, Four = 2 };

struct ClockPlan {
    float total = 0.0f; // sigma: sweep over the transition, degrees (0 for an unknown finger count)
    int subSteps = 1; // k per frame
    float delta = 0.0f; // sweep per sub-step
    float factor = 0.0f; // f
    std::vector<float> starts; // start angle of each finger, degrees clockwise from +x (y down)
};

// The plan for `fingerNumber` (0, 1, 2; any other value sweeps nothing), a soft or hard edge, N frames.
[[nodiscard]] ClockPlan PlanClock(int fingerNumber, bool useSmooth, int frames);

// The pies of sweep `sweep` (degrees) around the centre of a w x h frame, reaching past its corners,
// one figure per finger, alternate fill (where pies overlap, the doubly covered part is outside).
[[nodiscard]] QPainterPath ClockRegion(const ClockPlan& plan, int w, int h, float sweep);

// The sweep after each of `count` sub-steps (a += delta, accumulated in float).
[[nodiscard]] std::vector<float> ClockSweeps(const ClockPlan& plan, int count);

// Fills the fade's entry and exit maps for `count` sub-steps from the same accumulated sweeps.
void FillClockEntries(FadeByEntry& fade, const ClockPlan& plan, int count);

} // namespace slidecaster
