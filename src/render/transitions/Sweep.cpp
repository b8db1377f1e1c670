// Sweep: the outgoing picture fades away behind a soft edge that crosses the frame from one side.
//   direction 0 Left to right, 1 Right to left, 2 Bottom to up, 3 Up to bottom (default 0; other
//   values are clamped to 0..3); width: soft-edge width W, 1..80 pixels (default 40; clamped into
//   that range). Incoming picture live.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/FadeStep.h"
#include "render/transitions/SweepEntries.h"
#include "render/transitions/SweepGeometry.h"
#include "render/transitions/TransitionSchedule.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace slidecaster {
namespace {

// Bounds of the soft-edge width W. PlanSweep divides by W, so the lower bound of 1 keeps that
// division away from zero.
constexpr int kSmallestWidth = 1;
constexpr int kLargestWidth = 80;

// True for the horizontal directions. The edge then moves along x, so entries are kept per column
// and the travelled length is the frame width; otherwise they are kept per row and the length is
// the height.
bool AlongColumns(SweepDirection direction)
{
    return direction == SweepDirection::LeftToRight || direction == SweepDirection::RightToLeft;
}

// Replays every sub-step in order, N x k of them, and records for each pixel along the axis the
// first sub-step whose rectangle holds its centre. The loop stops once every pixel has an entry,
// since later sub-steps could add nothing. Only the leading edge of the rectangle matters: right
// for left to right, left for right to left, top for bottom to up, bottom for up to bottom.
SweepEntries EntriesAlongAxis(QSize size, int frames, SweepDirection direction, const SweepPlan& plan)
{
    SweepEntries entries(AlongColumns(direction) ? size.width() : size.height());
    SweepRect rect(size, direction, plan);
    // Counted in 64 bits because frames x subSteps can exceed the int range when N is large.
    const std::int64_t total = static_cast<std::int64_t>(frames) * plan.subSteps;
    for (std::int64_t s = 1; s <= total && !entries.Full(); ++s) {
        const QRectF q = rect.Next();
        // Capped one below INT32_MAX so that a real entry can never equal kNever, which is
        // INT32_MAX.
        const auto subStep = static_cast<std::int32_t>(std::min<std::int64_t>(s, INT32_MAX - 1));
        switch (direction) {
        case SweepDirection::LeftToRight:
            entries.CoverFromStart(static_cast<float>(q.right()), subStep);
            break;
        case SweepDirection::RightToLeft:
            entries.CoverFromEnd(static_cast<float>(q.left()), subStep);
            break;
        case SweepDirection::BottomToUp:
            entries.CoverFromEnd(static_cast<float>(q.top()), subStep);
            break;
        case SweepDirection::UpToBottom:
            entries.CoverFromStart(static_cast<float>(q.bottom()), subStep);
            break;
        }
    }
    return entries;
}

} // namespace

SweepDirection SweepDirectionFrom(int direction)
{
    // The clamp keeps the cast inside the four enumerators, so -3 becomes LeftToRight and 9
    // becomes UpToBottom.
    return static_cast<SweepDirection>(std::clamp(direction, 0, 3));
}

int SweepWidthFrom(int width)
{
    return std::clamp(width, kSmallestWidth, kLargestWidth);
}

// The edge travels the axis length plus W over N frames, so the soft edge ends fully past the far
// side, and each frame is split into k sub-steps of under a pixel. Example: width 640, W 40, N 20,
// left to right gives travel 680 / 20 = 34, k = 35, step about 0.971, and factor = 0.2^(0.971 /
// 40), about 0.962. N below 1 counts as 1.
SweepPlan PlanSweep(QSize size, int frames, SweepDirection direction, int width)
{
    SweepPlan plan;
    const float w = static_cast<float>(SweepWidthFrom(width));
    const float n = static_cast<float>(std::max(frames, 1));
    const float length = static_cast<float>(AlongColumns(direction) ? size.width() : size.height());
    const bool backwards
        = direction == SweepDirection::RightToLeft || direction == SweepDirection::BottomToUp;
    plan.travel = backwards ? -(w + length) / n : (w + length) / n;
    const float distance = std::abs(plan.travel);
    // For a distance above one pixel, k = trunc(distance) + 1, so the step stays below one pixel
    // even for a whole number such as 34, where k = 35. For a distance of one pixel or less, one
    // sub-step is used.
    plan.subSteps = distance > 1.0f ? static_cast<int>(distance + 1.0f) : 1;
    plan.step = plan.travel / static_cast<float>(plan.subSteps);
    // The factors of W / |step| sub-steps multiply to exactly 0.2, whatever k is.
    plan.factor = std::pow(0.2f, std::abs(plan.step) / w);
    return plan;
}

// Starts as a zero-width or zero-height rectangle lying on the edge it grows from, spanning the
// whole frame on the other axis.
SweepRect::SweepRect(QSize size, SweepDirection direction, const SweepPlan& plan)
    : direction_(direction)
    , step_(plan.step)
    , x_(0.0f)
    , y_(0.0f)
    , w_(static_cast<float>(size.width()))
    , h_(static_cast<float>(size.height()))
{
    switch (direction) {
    case SweepDirection::LeftToRight:
        w_ = 0.0f;
        break;
    case SweepDirection::RightToLeft:
        x_ = static_cast<float>(size.width());
        w_ = 0.0f;
        break;
    case SweepDirection::BottomToUp:
        y_ = static_cast<float>(size.height());
        h_ = 0.0f;
        break;
    case SweepDirection::UpToBottom:
        h_ = 0.0f;
        break;
    }
}

// For the backward directions step_ is negative, so the origin moves back while the size grows.
// Example, right to left with width 640 and step -0.971: the first call gives x 639.029 and width
// 0.971.
QRectF SweepRect::Next()
{
    switch (direction_) {
    case SweepDirection::LeftToRight:
        w_ += step_;
        break;
    case SweepDirection::RightToLeft:
        x_ += step_;
        w_ -= step_;
        break;
    case SweepDirection::BottomToUp:
        y_ += step_;
        h_ -= step_;
        break;
    case SweepDirection::UpToBottom:
        h_ += step_;
        break;
    }
    return QRectF(x_, y_, w_, h_);
}

// The per-axis entries are spread over every pixel of the fade first; Prepare comes only after the
// whole map is written.
void FillSweepFade(FadeByEntry& fade, int frames, SweepDirection direction, const SweepPlan& plan)
{
    EntriesAlongAxis(fade.size(), frames, direction, plan)
        .FillFade(fade, AlongColumns(direction) ? SweepEntries::Along::Columns : SweepEntries::Along::Rows);
    fade.Prepare();
}

// Returns an empty list for N < 1. Otherwise it returns the same entries the renderer uses, with
// unreached pixels left at INT32_MAX.
std::vector<int> SweepEntryList(QSize size, int frames, int direction, int width)
{
    if (frames < 1)
        return {};
    const SweepDirection d = SweepDirectionFrom(direction);
    const SweepEntries entries = EntriesAlongAxis(size, frames, d, PlanSweep(size, frames, d, width));
    return { entries.entries().begin(), entries.entries().end() };
}

// param2 is passed on unclamped; PlanSweep clamps it. setUp builds the entry map for the whole
// transition once. Each draw then only says how many sub-steps are done: frame t has (t + 1) x k,
// so the last frame, t = N - 1, has all N x k.
RenderResult RenderSweep(RenderContext& c)
{
    const TransitionSettings& settings = CurrentTransition(c);
    const SweepDirection direction = SweepDirectionFrom(settings.param);
    const int width = settings.param2;
    QImage outgoing;
    std::optional<FadeByEntry> fade;
    int subSteps = 1;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        const QSize size = c.drawing.rectScreen.size();
        const SweepPlan plan = PlanSweep(size, c.step.transitionFrames, direction, width);
        subSteps = plan.subSteps;
        fade.emplace(size, plan.factor);
        FillSweepFade(*fade, c.step.transitionFrames, direction, plan);
    };
    frames.draw = [&](int t) {
        // 64-bit and capped like the sub-step numbers in EntriesAlongAxis, so the count stays
        // comparable with the stored entries.
        const std::int64_t done = static_cast<std::int64_t>(t + 1) * subSteps;
        fade->Draw(*c.drawing.frameGraphics, c.drawing.pictureState.effectCanvas, outgoing,
            static_cast<int>(std::min<std::int64_t>(done, INT32_MAX - 1)));
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
