// Entry sub-steps along one axis for the fade regions of Sweep and Shutter.
#include "render/transitions/SweepEntries.h"

#include "render/transitions/FadeStep.h"

#include <algorithm>
#include <cmath>

namespace slidecaster {
namespace {

// The number of pixel centres i + 0.5 below `edge`, clamped to 0..size.
int CentresBelow(float edge, int size)
{
    // Checked first because ceil of NaN stays NaN, std::clamp passes NaN through, and the int cast
    // would then receive NaN.
    if (std::isnan(edge))
        return 0;
    // Example: an edge of 3.5 gives ceil(3.0) = 3, covering the centres 0.5, 1.5 and 2.5. An edge
    // of 3.6 gives 4, which also covers 3.5.
    const double count = std::ceil(static_cast<double>(edge) - 0.5);
    return static_cast<int>(std::clamp(count, 0.0, static_cast<double>(size)));
}

} // namespace

// high_ is initialised from size_, so size_ must stay declared before it.
SweepEntries::SweepEntries(int size)
    : size_(std::max(size, 0))
    , high_(size_)
    , entries_(size_, kNever)
{
}

// Only pixels still at kNever are written. The first sub-step that covers a pixel therefore wins,
// and covered_ counts each pixel once.
void SweepEntries::Mark(int first, int last, std::int32_t subStep)
{
    for (int i = first; i < last; ++i) {
        if (entries_[static_cast<std::size_t>(i)] == kNever) {
            entries_[static_cast<std::size_t>(i)] = subStep;
            ++covered_;
        }
    }
}

void SweepEntries::CoverFromStart(float end, std::int32_t subStep)
{
    // Bounded by high_ so that coverage from the start never runs into pixels already entered from
    // the end; low_ only grows.
    const int last = std::min(CentresBelow(end, size_), high_);
    if (last > low_) {
        Mark(low_, last, subStep);
        low_ = last;
    }
}

void SweepEntries::CoverFromEnd(float start, std::int32_t subStep)
{
    const int first = std::max(CentresBelow(start, size_), low_);
    if (first < high_) {
        Mark(first, high_, subStep);
        high_ = first;
    }
}

void SweepEntries::CoverAll(std::int32_t subStep)
{
    Mark(low_, high_, subStep);
    low_ = high_;
}

// For columns, every row gets the same entries, and columns beyond size_ get kNever. For rows,
// each whole row takes its own row's entry.
void SweepEntries::FillFade(FadeByEntry& fade, Along along) const
{
    const int width = fade.size().width();
    const int height = fade.size().height();
    for (int y = 0; y < height; ++y) {
        std::int32_t* row = fade.EntryRow(y);
        if (along == Along::Columns) {
            const int n = std::min(width, size_);
            std::copy_n(entries_.begin(), n, row);
            std::fill(row + n, row + width, kNever);
        } else {
            std::fill(row, row + width, y < size_ ? entries_[static_cast<std::size_t>(y)] : kNever);
        }
    }
}

} // namespace slidecaster
