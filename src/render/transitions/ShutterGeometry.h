// Shutter's geometry: two soft-edged bands growing from opposite edges until they meet in the centre.
#pragma once

#include <QRectF>
#include <QSize>
#include <vector>

namespace slidecaster {

class FadeByEntry;

enum class ShutterDirection { Vertical = 0, Horizontal = 1 };

// Soft-edge width W: 1..80 pixels; other values are clamped into that range.
int ShutterWidthFrom(int width);

struct ShutterPlan {
    float growth = 0.0f; // K: a band grows to K times the frame size
    float perFrame = 0.0f; // e
    int subSteps = 1; // k per frame
    float step = 0.0f; // e / k
    float factor = 1.0f; // f = 0.2^(step / W)
};

// The plan for a frame of `size`, N = `frames` >= 1, `direction` and soft-edge width W (1..80).
// Directions other than Vertical and Horizontal still get a plan; they fade nothing.
ShutterPlan PlanShutter(QSize size, int frames, int direction, int width);

// The region of one sub-step: both bands, or the whole frame once they reach the middle.
struct ShutterRegion {
    bool whole = false;
    QRectF bandA; // at the left (Vertical) or top (Horizontal) edge
    QRectF bandB; // at the right or bottom edge
};

// Band sizes accumulate in single precision sub-step by sub-step: take them in order.
class ShutterBands {
public:
    ShutterBands(QSize size, ShutterDirection direction, const ShutterPlan& plan);
    ShutterRegion Next();

private:
    QSize size_;
    ShutterDirection direction_;
    float step_;
    float a_ = 0.0f;
    float b_ = 0.0f;
};

// Per pixel along the moving axis (columns for Vertical, rows for Horizontal): the sub-step (from 1)
// at which it enters the fade region, or INT32_MAX; for N x k sub-steps. Empty for other directions.
std::vector<int> ShutterEntries(QSize size, int frames, int direction, int width);

// Writes the entry map of the whole transition into `fade` (made with `plan.factor`, frame-sized):
// frame t then shows (t + 1) x plan.subSteps sub-steps done. Vertical or Horizontal only.
void FillShutterFade(FadeByEntry& fade, int frames, ShutterDirection direction, const ShutterPlan& plan);

} // namespace slidecaster
