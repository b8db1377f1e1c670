// Entry sub-steps along one axis for the fade regions of Sweep and Shutter, which grow from the edges.
#pragma once

#include <cstdint>
#include <vector>

class QImage;

namespace slidecaster {

class FadeByEntry;

// Pixel i of a line of `size` pixels enters the fade region at the first sub-step whose region
// holds its centre i + 0.5. The regions only grow, from the start, the end, or both.
class SweepEntries {
public:
    static constexpr std::int32_t kNever = INT32_MAX;

    explicit SweepEntries(int size);

    // Sub-step `subStep` covers [.., end): pixels whose centre lies below `end` enter.
    void CoverFromStart(float end, std::int32_t subStep);
    // Sub-step `subStep` covers [start, ..): pixels whose centre lies at or above `start` enter.
    void CoverFromEnd(float start, std::int32_t subStep);
    // Sub-step `subStep` covers the whole line.
    void CoverAll(std::int32_t subStep);
    [[nodiscard]] bool Full() const { return covered_ >= size_; }

    [[nodiscard]] const std::vector<std::int32_t>& entries() const { return entries_; }

    // Writes the entries into `fade`: one per column (every row alike) or one per row.
    enum class Along { Columns, Rows };
    void FillFade(FadeByEntry& fade, Along along) const;

private:
    void Mark(int first, int last, std::int32_t subStep);

    int size_;
    int low_ = 0; // [0, low_) entered from the start
    int high_; // [high_, size_) entered from the end
    int covered_ = 0;
    std::vector<std::int32_t> entries_;
};

} // namespace slidecaster
