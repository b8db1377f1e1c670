// Circle's geometry: the growing or shrinking ellipse, sub-step by sub-step, and its fade entries.
#pragma once

#include "render/transitions/FadeStep.h"

#include <QPainterPath>
#include <QRectF>
#include <vector>

namespace slidecaster {

enum class CircleDirection { SmallToBig = 0, BigToSmall = 1 };

// Fade sub-steps of Circle: k per frame, each moving the ellipse by `step`, fading by `factor`.
struct CirclePlan {
    float span = 0.0f; // D = w + W
    float perFrame = 0.0f; // c: growth of the ellipse's half-size per frame, shared by k sub-steps
    int subSteps = 1; // k
    float step = 0.0f;
    float factor = 0.0f; // f = 0.2^(step / W); 0 (a hard edge) when W = 0
};

// The plan for a frame `w` wide, soft edge `softWidth` (clamped to 0..80) and N = `frames` (>= 1).
[[nodiscard]] CirclePlan PlanCircle(int w, int softWidth, int frames);

// The ellipse rectangle as the sub-steps move it (floats accumulated one sub-step at a time).
class CircleSweep {
public:
    // `direction` other than SmallToBig / BigToSmall: the region stays empty.
    CircleSweep(int w, int h, int direction, float step);
    void Advance(); // one sub-step
    [[nodiscard]] const QRectF& ellipse() const { return ellipse_; }
    // The region of the current sub-step: the disc (small to big), the first disc minus the
    // current one (big to small), or empty.
    [[nodiscard]] QPainterPath Region() const;

    // Fills the fade's entry map for `count` sub-steps from the same accumulated ellipses.
    // The sweep must be fresh (no sub-step taken yet); it ends `count` sub-steps on.
    void FillEntries(FadeByEntry& fade, int count);

private:
    int w_;
    int h_;
    int direction_;
    float step_;
    QRectF first_;
    QRectF ellipse_; // x, y, width, height as floats
};

} // namespace slidecaster
