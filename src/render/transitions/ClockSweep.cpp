// Clock's geometry: pies sweeping clockwise from twelve o'clock (and the other fingers' starts).
#include "render/transitions/ClockSweep.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace slidecaster {

ClockPlan PlanClock(int fingerNumber, bool useSmooth, int frames)
{
    ClockPlan plan;
    frames = std::max(1, frames);
    switch (fingerNumber) {
    case static_cast<int>(ClockFingers::One):
        plan.total = useSmooth ? 377.99997f : 360.0f;
        plan.starts = { -90.0f };
        break;
    case static_cast<int>(ClockFingers::Two):
        plan.total = useSmooth ? 188.99998f : 180.0f;
        plan.starts = { -90.0f, 90.0f };
        break;
    case static_cast<int>(ClockFingers::Four):
        plan.total = useSmooth ? 94.49999f : 90.0f;
        plan.starts = { -90.0f, 0.0f, 90.0f, 180.0f };
        break;
    default:
        break; // no pies: nothing fades
    }
    plan.subSteps = useSmooth ? 5 : 1;
    plan.delta = plan.total / static_cast<float>(frames) / static_cast<float>(plan.subSteps);
    if (useSmooth)
        plan.factor = std::pow(
            0.2f, fingerNumber == static_cast<int>(ClockFingers::Four) ? 1.0f / 30.0f : 1.0f / 15.0f);
    return plan;
}

QPainterPath ClockRegion(const ClockPlan& plan, int w, int h, float sweep)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (sweep <= 0.0f)
        return path;
    const double r = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) * 0.5;
    const QPointF centre(0.5 * w, 0.5 * h);
    const QRectF square(centre.x() - r, centre.y() - r, 2.0 * r, 2.0 * r);
    for (const float start : plan.starts) {
        // Qt counts angles counter-clockwise: negated, the pie turns clockwise on screen. A sweep
        // past a full turn covers its first part twice; Qt stops arcs at one turn, so the rest is
        // its own figure.
        double from = start;
        double left = sweep;
        while (left > 0.0) {
            const double part = std::min(left, 360.0);
            path.moveTo(centre);
            path.arcTo(square, -from, -part);
            path.closeSubpath();
            from += part;
            left -= part;
        }
    }
    return path;
}

std::vector<float> ClockSweeps(const ClockPlan& plan, int count)
{
    std::vector<float> sweeps(static_cast<std::size_t>(std::max(0, count)));
    float a = 0.0f;
    for (float& s : sweeps) {
        a += plan.delta;
        s = a;
    }
    return sweeps;
}

void FillClockEntries(FadeByEntry& fade, const ClockPlan& plan, int count)
{
    if (count <= 0 || plan.starts.empty() || !(plan.delta > 0.0f))
        return;
    // The sweeps as accumulated frame by frame; beyond kMaxTable sub-steps (absurdly long
    // transitions) computed directly instead of remembered.
    constexpr int kMaxTable = 1 << 21;
    const std::vector<float> table = ClockSweeps(plan, std::min(count, kMaxTable));
    const auto sweepAfter = [&](std::int64_t s) -> double {
        if (s <= static_cast<std::int64_t>(table.size()))
            return table[static_cast<std::size_t>(s - 1)];
        return static_cast<double>(s) * plan.delta;
    };
    const double last = sweepAfter(count);
    // The first sub-step whose sweep reaches `angle` degrees past a finger's start, or kNever.
    const auto subStepReaching = [&](double angle) -> std::int32_t {
        std::int64_t low = 1;
        std::int64_t high = count + std::int64_t { 1 };
        while (low < high) {
            const std::int64_t mid = low + (high - low) / 2;
            if (sweepAfter(mid) >= angle)
                high = mid;
            else
                low = mid + 1;
        }
        return low <= count ? static_cast<std::int32_t>(low) : FadeByEntry::kNever;
    };
    const QSize size = fade.size();
    const double cx = 0.5 * size.width();
    const double cy = 0.5 * size.height();
    // The fingers start evenly spaced, `period` degrees apart: a pixel is first reached at its angle
    // past the finger before it, and a second time one period later (only sweeps longer than a
    // period, the extra 5 % of a soft edge, get there; three times never happens).
    const double period = 360.0 / static_cast<double>(plan.starts.size());
    const double first = plan.starts.front();
    const bool overlaps = plan.total > static_cast<float>(period);
    for (int y = 0; y < size.height(); ++y) {
        std::int32_t* entries = fade.EntryRow(y);
        std::int32_t* exits = overlaps ? fade.ExitRow(y) : nullptr;
        const double dy = y + 0.5 - cy;
        for (int x = 0; x < size.width(); ++x) {
            const double dx = x + 0.5 - cx;
            // Clockwise with y down; single precision is far finer than a sub-step's angle.
            const double angle = std::atan2(static_cast<float>(dy), static_cast<float>(dx))
                * (180.0f / std::numbers::pi_v<float>);
            double past = std::fmod(angle - first, period);
            if (past < 0.0)
                past += period;
            entries[x] = past <= last ? subStepReaching(past) : FadeByEntry::kNever;
            if (exits)
                exits[x] = past + period <= last ? subStepReaching(past + period) : FadeByEntry::kNever;
        }
    }
    fade.Prepare();
}

} // namespace slidecaster
