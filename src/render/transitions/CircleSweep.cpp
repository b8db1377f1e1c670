// Circle's geometry: the growing or shrinking ellipse, sub-step by sub-step, and its fade entries.
#include "render/transitions/CircleSweep.h"

#include <algorithm>
#include <cmath>

namespace slidecaster {
namespace {

constexpr int kWidestSoftEdge = 80;

} // namespace

CirclePlan PlanCircle(int w, int softWidth, int frames)
{
    CirclePlan plan;
    const int soft = std::clamp(softWidth, 0, kWidestSoftEdge);
    frames = std::max(1, frames);
    plan.span = static_cast<float>(std::max(0, w) + soft);
    plan.perFrame = std::sqrt(2.0f * plan.span * plan.span) / static_cast<float>(frames) * 0.5f;
    plan.subSteps = plan.perFrame > 1.0f ? static_cast<int>(plan.perFrame + 1.0f) : 1;
    plan.step = plan.perFrame / static_cast<float>(plan.subSteps);
    plan.factor = soft == 0 ? 0.0f : std::pow(0.2f, plan.step / static_cast<float>(soft));
    return plan;
}

CircleSweep::CircleSweep(int w, int h, int direction, float step)
    : w_(w)
    , h_(h)
    , direction_(direction)
    , step_(step)
{
    if (direction_ == static_cast<int>(CircleDirection::BigToSmall)) {
        const float r = std::sqrt(static_cast<float>(w) * static_cast<float>(w)
                            + static_cast<float>(h) * static_cast<float>(h))
            / 2.0f;
        first_ = QRectF(static_cast<float>(w / 2) - r, static_cast<float>(h / 2) - r, 2.0f * r, 2.0f * r);
        ellipse_ = first_;
    } else {
        ellipse_ = QRectF(0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h), 0.0, 0.0);
    }
}

void CircleSweep::Advance()
{
    const auto add
        = [](qreal value, float delta) { return static_cast<qreal>(static_cast<float>(value) + delta); };
    float sign = 0.0f;
    if (direction_ == static_cast<int>(CircleDirection::SmallToBig))
        sign = -1.0f;
    else if (direction_ == static_cast<int>(CircleDirection::BigToSmall))
        sign = 1.0f;
    else
        return;
    ellipse_ = QRectF(add(ellipse_.x(), sign * step_), add(ellipse_.y(), sign * step_),
        add(ellipse_.width(), -2.0f * sign * step_), add(ellipse_.height(), -2.0f * sign * step_));
    if (direction_ == static_cast<int>(CircleDirection::BigToSmall)
        && ellipse_.x() > static_cast<float>(w_ / 2))
        ellipse_ = QRectF(ellipse_.x(), ellipse_.y(), 0.0, 0.0);
}

QPainterPath CircleSweep::Region() const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (direction_ == static_cast<int>(CircleDirection::SmallToBig)) {
        if (ellipse_.width() > 0.0 && ellipse_.height() > 0.0)
            path.addEllipse(ellipse_);
    } else if (direction_ == static_cast<int>(CircleDirection::BigToSmall)) {
        path.addEllipse(first_);
        if (ellipse_.width() > 0.0 && ellipse_.height() > 0.0)
            path.addEllipse(ellipse_);
    }
    return path;
}

void CircleSweep::FillEntries(FadeByEntry& fade, int count)
{
    const bool growing = direction_ == static_cast<int>(CircleDirection::SmallToBig);
    if (count <= 0 || (!growing && direction_ != static_cast<int>(CircleDirection::BigToSmall)))
        return; // nothing ever enters
    // Radius of the ellipse (a circle) after each sub-step, accumulated as the drawing would; a
    // vanished one is below every distance. Beyond kMaxTable sub-steps (absurdly long transitions)
    // the radius is computed directly instead of remembered.
    constexpr std::int64_t kMaxTable = std::int64_t { 1 } << 21;
    std::vector<double> table(static_cast<std::size_t>(std::min<std::int64_t>(count, kMaxTable)));
    for (double& r : table) {
        Advance();
        r = ellipse_.width() > 0.0 ? ellipse_.width() / 2.0 : -1.0;
    }
    const double outer = first_.width() / 2.0;
    const auto radiusAfter = [&](std::int64_t s) -> double {
        if (s <= static_cast<std::int64_t>(table.size()))
            return table[static_cast<std::size_t>(s - 1)];
        const double moved = static_cast<double>(s) * step_;
        if (growing)
            return moved;
        return first_.x() + moved > w_ / 2 ? -1.0 : outer - moved;
    };
    // The first sub-step in 1..count for which `reached` holds (it holds for all later ones), or
    // kNever. Starts from `guess` (where the radius would be without float rounding) and walks the
    // few steps the rounding moved it.
    const auto firstSubStep = [&](std::int64_t guess, auto reached) -> std::int32_t {
        std::int64_t s = std::clamp<std::int64_t>(guess, 1, count + std::int64_t { 1 });
        while (s > 1 && reached(radiusAfter(s - 1)))
            --s;
        while (s <= count && !reached(radiusAfter(s)))
            ++s;
        return s <= count ? static_cast<std::int32_t>(s) : FadeByEntry::kNever;
    };
    const double step = step_ > 0.0f ? step_ : 1.0;
    const auto guessAt = [&](double travelled) {
        return static_cast<std::int64_t>(
            std::clamp(std::ceil(travelled / step), 1.0, static_cast<double>(count) + 1.0));
    };
    // Both ellipses stay centred where they started (the small one on the frame's centre, the big
    // one on the centre pixel).
    const QPointF centre = growing ? QPointF(0.5 * w_, 0.5 * h_) : QPointF(w_ / 2, h_ / 2);
    const QSize size = fade.size();
    for (int y = 0; y < size.height(); ++y) {
        std::int32_t* entries = fade.EntryRow(y);
        const double dy = y + 0.5 - centre.y();
        for (int x = 0; x < size.width(); ++x) {
            const double dx = x + 0.5 - centre.x();
            const double d = std::sqrt(dx * dx + dy * dy);
            if (growing) // the first disc that holds the pixel
                entries[x] = firstSubStep(guessAt(d), [d](double r) { return r >= d; });
            else if (d <= outer) // the first inner disc that no longer holds it
                entries[x] = firstSubStep(guessAt(outer - d), [d](double r) { return r < d; });
            else
                entries[x] = FadeByEntry::kNever;
        }
    }
    fade.Prepare();
}

} // namespace slidecaster
