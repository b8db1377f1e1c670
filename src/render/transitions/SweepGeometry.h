// Sweep's geometry: a soft-edged rectangle growing from one edge across the frame.
#pragma once

#include <QRectF>
#include <QSize>
#include <vector>

namespace slidecaster {

class FadeByEntry;

enum class SweepDirection { LeftToRight = 0, RightToLeft = 1, BottomToUp = 2, UpToBottom = 3 };

// A direction outside 0..3 is clamped into it.
SweepDirection SweepDirectionFrom(int direction);
// Soft-edge width W: 1..80 pixels; other values are clamped into that range.
int SweepWidthFrom(int width);

struct SweepPlan {
    float travel = 0.0f; // G: signed travel of the moving edge per frame
    int subSteps = 1; // k per frame
    float step = 0.0f; // G / k
    float factor = 1.0f; // f = 0.2^(|step| / W)
};

// The plan for a frame of `size`, N = `frames` >= 1, a direction and a soft-edge width W (1..80).
SweepPlan PlanSweep(QSize size, int frames, SweepDirection direction, int width);

// The rectangle of every sub-step; sizes accumulate in single precision, so take them in order.
class SweepRect {
public:
    SweepRect(QSize size, SweepDirection direction, const SweepPlan& plan);
    QRectF Next();

private:
    SweepDirection direction_;
    float step_;
    float x_, y_, w_, h_;
};

// Per pixel along the moving axis (columns for directions 0 and 1, rows for 2 and 3): the
// sub-step (from 1) at which it enters the fade region, or INT32_MAX; for N x k sub-steps.
std::vector<int> SweepEntryList(QSize size, int frames, int direction, int width);

// Writes the entry map of the whole transition into `fade` (made with `plan.factor`, frame-sized):
// frame t then shows (t + 1) x plan.subSteps sub-steps done.
void FillSweepFade(FadeByEntry& fade, int frames, SweepDirection direction, const SweepPlan& plan);

} // namespace slidecaster
