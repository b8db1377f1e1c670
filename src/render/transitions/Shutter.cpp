// Shutter: the outgoing picture fades away in two soft-edged bands closing from opposite edges.
//   direction 0 Vertical (bands from the left and right edges), 1 Horizontal (from the top and
//   bottom); default 0. Any other direction fades nothing: the outgoing picture stays until the
//   display frames. width: soft-edge width W, 1..80 pixels (default 40; clamped into that range).
//   Incoming picture live.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/FadeStep.h"
#include "render/transitions/ShutterGeometry.h"
#include "render/transitions/SweepEntries.h"
#include "render/transitions/TransitionSchedule.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace slidecaster {
namespace {

// W outside 1..80 is clamped to these bounds, e.g. 0 becomes 1 and 100 becomes 80.
constexpr int kSmallestWidth = 1;
constexpr int kLargestWidth = 80;

// For any other direction, RenderShutter leaves the fade empty, so every frame shows the outgoing
// picture unchanged, and ShutterEntries returns an empty map.
bool IsShutterDirection(int direction)
{
    return direction == static_cast<int>(ShutterDirection::Vertical)
        || direction == static_cast<int>(ShutterDirection::Horizontal);
}

// The fade map of the whole transition: N x k sub-steps along the moving axis.
SweepEntries EntriesAlongAxis(QSize size, int frames, ShutterDirection direction, const ShutterPlan& plan)
{
    const bool vertical = direction == ShutterDirection::Vertical;
    SweepEntries entries(vertical ? size.width() : size.height());
    ShutterBands bands(size, direction, plan);
    // The loop stops early when entries reports Full, or when the bands meet, which hands that
    // sub-step to CoverAll.
    const std::int64_t total = static_cast<std::int64_t>(frames) * plan.subSteps;
    for (std::int64_t s = 1; s <= total && !entries.Full(); ++s) {
        const ShutterRegion region = bands.Next();
        // Sub-step numbers are kept below INT32_MAX, which the entry map reserves for pixels never
        // reached.
        const auto subStep = static_cast<std::int32_t>(std::min<std::int64_t>(s, INT32_MAX - 1));
        if (region.whole) {
            entries.CoverAll(subStep);
            break;
        }
        entries.CoverFromStart(
            static_cast<float>(vertical ? region.bandA.right() : region.bandA.bottom()), subStep);
        entries.CoverFromEnd(
            static_cast<float>(vertical ? region.bandB.left() : region.bandB.top()), subStep);
    }
    return entries;
}

} // namespace

int ShutterWidthFrom(int width)
{
    return std::clamp(width, kSmallestWidth, kLargestWidth);
}

ShutterPlan PlanShutter(QSize size, int frames, int direction, int width)
{
    ShutterPlan plan;
    const float w = static_cast<float>(ShutterWidthFrom(width));
    const float n = static_cast<float>(std::max(frames, 1));
    const bool horizontal = direction == static_cast<int>(ShutterDirection::Horizontal);
    const float length = static_cast<float>(horizontal ? size.height() : size.width());
    // K rises with W: 40 gives 0.85 and 80 gives 1.2. Frame counts below 1 count as 1, and any
    // direction other than Horizontal measures along the width.
    plan.growth = 0.5f + 0.00875f * w;
    // Each band grows by 2 x step per sub-step, so over all N x k sub-steps it grows by K x
    // length.
    plan.perFrame = plan.growth * length / n * 0.5f;
    // E.g. 1280 wide, 20 frames, W = 40: e = 27.2, so k = int(28.2) = 28 and step is about 0.97;
    // since k exceeds e, step stays under one pixel.
    plan.subSteps = plan.perFrame > 1.0f ? static_cast<int>(plan.perFrame + 1.0f) : 1;
    plan.step = plan.perFrame / static_cast<float>(plan.subSteps);
    // Compounded over W / step sub-steps, factor gives 0.2; that is about 41 sub-steps in the
    // example above.
    plan.factor = std::pow(0.2f, plan.step / w);
    return plan;
}

ShutterBands::ShutterBands(QSize size, ShutterDirection direction, const ShutterPlan& plan)
    : size_(size)
    , direction_(direction)
    , step_(plan.step)
{
}

ShutterRegion ShutterBands::Next()
{
    // Both bands stay equal in size, so band A alone decides when they meet; with K = 0.85 that
    // happens after about 59 % of the sub-steps.
    a_ += 2.0f * step_;
    b_ += 2.0f * step_; // band B keeps its outer edge on the frame edge
    const float w = static_cast<float>(size_.width());
    const float h = static_cast<float>(size_.height());
    ShutterRegion region;
    if (direction_ == ShutterDirection::Vertical) {
        region.whole = !(a_ < 0.5f * w);
        region.bandA = QRectF(0.0, 0.0, a_, h);
        region.bandB = QRectF(w - b_, 0.0, b_, h);
    } else {
        region.whole = !(a_ < 0.5f * h);
        region.bandA = QRectF(0.0, 0.0, w, a_);
        region.bandB = QRectF(0.0, h - b_, w, b_);
    }
    return region;
}

void FillShutterFade(FadeByEntry& fade, int frames, ShutterDirection direction, const ShutterPlan& plan)
{
    EntriesAlongAxis(fade.size(), frames, direction, plan)
        .FillFade(fade,
            direction == ShutterDirection::Vertical ? SweepEntries::Along::Columns
                                                    : SweepEntries::Along::Rows);
    fade.Prepare();
}

std::vector<int> ShutterEntries(QSize size, int frames, int direction, int width)
{
    if (!IsShutterDirection(direction) || frames < 1)
        return {};
    const ShutterPlan plan = PlanShutter(size, frames, direction, width);
    const SweepEntries entries
        = EntriesAlongAxis(size, frames, static_cast<ShutterDirection>(direction), plan);
    return { entries.entries().begin(), entries.entries().end() };
}

RenderResult RenderShutter(RenderContext& c)
{
    const TransitionSettings& settings = CurrentTransition(c);
    const int direction = settings.param;
    const int width = settings.param2;
    QImage outgoing;
    std::optional<FadeByEntry> fade;
    int subSteps = 1;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        if (!IsShutterDirection(direction))
            return; // nothing fades
        const QSize size = c.drawing.rectScreen.size();
        const ShutterPlan plan = PlanShutter(size, c.step.transitionFrames, direction, width);
        subSteps = plan.subSteps;
        // The entry map for the whole transition is built once here; draw only chooses how many
        // sub-steps are done.
        fade.emplace(size, plan.factor);
        FillShutterFade(*fade, c.step.transitionFrames, static_cast<ShutterDirection>(direction), plan);
    };
    frames.draw = [&](int t) {
        QPainter& painter = *c.drawing.frameGraphics;
        if (!fade) {
            painter.drawImage(QPoint(0, 0), outgoing);
            return;
        }
        // Frame t shows (t + 1) x k sub-steps, computed in 64 bits and capped like the entries;
        // with k = 28 and 20 frames, frame 0 shows 28 and frame 19 shows 560.
        const std::int64_t done = static_cast<std::int64_t>(t + 1) * subSteps;
        fade->Draw(painter, c.drawing.pictureState.effectCanvas, outgoing,
            static_cast<int>(std::min<std::int64_t>(done, INT32_MAX - 1)));
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
