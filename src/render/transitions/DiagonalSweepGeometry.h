// Diagonal sweep: the slanted leading edge, its sub-steps and the fade factor.
#pragma once

#include <QPainterPath>
#include <QSize>
#include <cstdint>
#include <functional>

namespace slidecaster {

// direction: 0 Left to right (the edge starts at the upper-left corner), 1 Right to left (upper-right);
// default 0. Any other direction leaves the outgoing picture in place for the whole transition.
// width: soft-edge width W in pixels, 1..80, default 40; values outside are drawn as the nearest.
// Incoming picture live.
enum class SweepSide { LeftToRight = 0, RightToLeft = 1 };

inline constexpr int kDiagonalSweepMinWidth = 1;
inline constexpr int kDiagonalSweepMaxWidth = 80;

struct DiagonalSweepPlan {
    int direction = 0;
    float width = 1.0f; // W, clamped
    float distance = 0.0f; // G: how far the edge moves per frame (negative: to the left)
    int subSteps = 1; // k per frame
    float step = 0.0f; // G / k
    float factor = 1.0f; // f = 0.2^(|step| / 3W)
    float edgeStart = 0.0f; // x of the edge's top end before the first sub-step
};

// frames > 0.
[[nodiscard]] DiagonalSweepPlan PlanDiagonalSweep(int direction, int width, QSize frame, int frames);

// The region after the edge's top end has reached x = `edgeX`: the closed figure P0, P1, P2, P3.
// Empty for a direction other than 0 and 1.
[[nodiscard]] QPainterPath DiagonalSweepRegion(const DiagonalSweepPlan& plan, QSize frame, float edgeX);

// For every pixel of a frame, the sub-step (from 1) at which the sweep first covers its centre, or
// `never` when it is not covered within `totalSubSteps`. The edge positions accumulate sub-step by
// sub-step in float, as the sweep does. `rowOf(y)` gives row y of the entry map (width values).
// One walk along each row instead of one rasterised region per sub-step.
void DiagonalSweepEntries(const DiagonalSweepPlan& plan, QSize frame, std::int64_t totalSubSteps,
    std::int32_t never, const std::function<std::int32_t*(int)>& rowOf);

} // namespace slidecaster
