// Diagonal sweep: a slanted soft edge sweeps across the frame from the upper left (or upper right)
// corner, fading the outgoing picture into the incoming one behind it.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/DiagonalSweepGeometry.h"
#include "render/transitions/FadeStep.h"
#include "render/transitions/TransitionSchedule.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace slidecaster {

DiagonalSweepPlan PlanDiagonalSweep(int direction, int width, QSize frame, int frames)
{
    DiagonalSweepPlan plan;
    plan.direction = direction;
    plan.width = static_cast<float>(std::clamp(width, kDiagonalSweepMinWidth, kDiagonalSweepMaxWidth));
    const float w = static_cast<float>(frame.width());
    const float travel = (2.0f * w + plan.width) / static_cast<float>(std::max(frames, 1));
    if (direction == static_cast<int>(SweepSide::LeftToRight)) {
        plan.distance = travel;
        plan.edgeStart = 0.0f;
    } else if (direction == static_cast<int>(SweepSide::RightToLeft)) {
        plan.distance = -travel;
        plan.edgeStart = w;
    }
    const float distance = std::abs(plan.distance);
    plan.subSteps = distance > 1.0f ? static_cast<int>(distance + 1.0f) : 1;
    plan.step = plan.distance / static_cast<float>(plan.subSteps);
    plan.factor = std::pow(0.2f, std::abs(plan.step) / (3.0f * plan.width));
    return plan;
}

QPainterPath DiagonalSweepRegion(const DiagonalSweepPlan& plan, QSize frame, float edgeX)
{
    QPainterPath path;
    const double w = frame.width();
    const double h = frame.height();
    const double x = edgeX;
    if (plan.direction == static_cast<int>(SweepSide::LeftToRight)) {
        path.moveTo(x, 0);
        path.lineTo(0, 0);
        path.lineTo(-w, h);
        path.lineTo(x - w, h);
    } else if (plan.direction == static_cast<int>(SweepSide::RightToLeft)) {
        path.moveTo(x, 0);
        path.lineTo(w, 0);
        path.lineTo(2 * w, h);
        path.lineTo(x + w, h);
    } else {
        return path;
    }
    path.closeSubpath();
    return path;
}

void DiagonalSweepEntries(const DiagonalSweepPlan& plan, QSize frame, std::int64_t totalSubSteps,
    std::int32_t never, const std::function<std::int32_t*(int)>& rowOf)
{
    const int w = frame.width();
    const int h = frame.height();
    if (w <= 0 || h <= 0)
        return;
    const bool leftToRight = plan.direction == static_cast<int>(SweepSide::LeftToRight);
    const bool rightToLeft = plan.direction == static_cast<int>(SweepSide::RightToLeft);
    if ((!leftToRight && !rightToLeft) || plan.step == 0.0f) {
        for (int y = 0; y < h; ++y)
            std::fill_n(rowOf(y), w, never);
        return;
    }
    // A pixel centre (x, y) is covered once the edge's top end has passed its sweep coordinate q:
    // x + w y / h left to right, or (mirrored) w y / h - x right to left. Along a row q grows by one
    // pixel at a time, and the row's smallest q grows with y, so the edge positions are walked once
    // per row from where the previous row started.
    const float sign = leftToRight ? 1.0f : -1.0f;
    const float step = plan.step;
    const std::int64_t lastEntry = static_cast<std::int64_t>(never) - 1;
    std::int64_t rowSteps = 0;
    float rowEdge = plan.edgeStart;
    for (int y = 0; y < h; ++y) {
        const double across = static_cast<double>(w) * (y + 0.5) / h;
        const auto sweepAt = [&](int x) { return leftToRight ? x + 0.5 + across : across - (x + 0.5); };
        const double rowStart = sweepAt(leftToRight ? 0 : w - 1);
        while (rowSteps < totalSubSteps && sign * (rowEdge + step) <= rowStart) {
            ++rowSteps;
            rowEdge += step;
        }
        std::int32_t* row = rowOf(y);
        std::int64_t steps = rowSteps;
        float edge = rowEdge;
        for (int i = 0; i < w; ++i) {
            const int x = leftToRight ? i : w - 1 - i;
            const double q = sweepAt(x);
            while (steps < totalSubSteps && sign * (edge + step) <= q) {
                ++steps;
                edge += step;
            }
            row[x]
                = steps < totalSubSteps ? static_cast<std::int32_t>(std::min(steps + 1, lastEntry)) : never;
        }
    }
}

RenderResult RenderDiagonalSweep(RenderContext& c)
{
    const auto* settings = dynamic_cast<const DiagonalSweepSettings*>(&CurrentTransition(c));
    const TransitionParams params = settings ? settings->Params() : DiagonalSweepSettings().DefaultParams();
    QImage outgoing;
    DiagonalSweepPlan plan;
    std::optional<FadeByEntry> fade;

    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        const QSize size = c.drawing.rectScreen.size();
        plan = PlanDiagonalSweep(params.first, params.second, size, c.step.transitionFrames);
        fade.emplace(size, plan.factor);
        const std::int64_t total = std::int64_t { c.step.transitionFrames } * plan.subSteps;
        DiagonalSweepEntries(
            plan, size, total, FadeByEntry::kNever, [&](int y) { return fade->EntryRow(y); });
        fade->Prepare();
    };
    frames.draw = [&](int t) {
        const std::int64_t done = (std::int64_t { t } + 1) * plan.subSteps;
        const int subStepsDone = static_cast<int>(std::min<std::int64_t>(done, FadeByEntry::kNever - 1));
        fade->Draw(*c.drawing.frameGraphics, c.drawing.pictureState.effectCanvas, outgoing, subStepsDone);
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
