// The fade step: the outgoing picture over the incoming one with per-pixel alpha 255 x f^m.
//
// m is the number of fade sub-steps a pixel has spent inside the (sub-step's) region. Alphas come
// from a table of f^m computed in float, never from 8-bit alphas multiplied m times (that stalls
// and leaves a ghost of the outgoing picture).
//
// Two forms with the same meaning:
//   FadeStep     the straightforward one: one region per sub-step, rasterised, m counted per pixel.
//                Works for any sequence of regions; costs a rasterisation per sub-step.
//   FadeByEntry  the fast one for regions that grow: each pixel holds the sub-step at which it
//                enters the region (and, optionally, the one at which it leaves it again), filled
//                once per transition; a frame is then one pass that blends only the soft band.
//
// Sub-steps are counted from 1 over the whole transition: after frame t of a kind doing k sub-steps
// per frame, (t + 1) x k sub-steps are done. Pixels are inside a region when their centre is.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QSize>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

class QPainter;

namespace slidecaster {

// Sub-steps done after transition frame t (from 0) at k per frame, kept within the int range.
[[nodiscard]] inline int SubStepsAfter(int t, int k)
{
    const std::int64_t done = (std::int64_t { t } + 1) * k;
    return static_cast<int>(std::clamp<std::int64_t>(done, 0, std::numeric_limits<std::int32_t>::max() - 1));
}

// 255 x f^m rounded, for m = 0, 1, 2, ...; f is clamped to 0..1 (f = 0: gone after one sub-step).
class FadeAlphaTable {
public:
    explicit FadeAlphaTable(float factor);
    [[nodiscard]] int Alpha(std::int64_t m) const
    {
        if (m <= 0)
            return 255;
        return m < static_cast<std::int64_t>(alphas_.size()) ? alphas_[static_cast<std::size_t>(m)]
                                                             : alphas_.back();
    }
    // The smallest m whose alpha is 0; max() when the alpha never reaches 0 (f = 1).
    [[nodiscard]] std::int64_t FirstZero() const { return firstZero_; }
    [[nodiscard]] float factor() const { return factor_; }

private:
    float factor_;
    std::vector<std::uint8_t> alphas_;
    std::int64_t firstZero_ = std::numeric_limits<std::int64_t>::max();
};

// Blends `outgoing` with per-pixel alpha over `incoming` into an RGB32 frame of the same size.
// Both inputs should be RGB32 (other formats are converted on every call). Owns its result bitmap.
class FadeCompositor {
public:
    explicit FadeCompositor(QSize size);
    [[nodiscard]] QSize size() const { return result_.size(); }
    // The row of `result` to write; rows of the result are RGB32.
    [[nodiscard]] QRgb* ResultRow(int y) { return reinterpret_cast<QRgb*>(result_.scanLine(y)); }
    [[nodiscard]] const QImage& result() const { return result_; }
    // result = outgoing x a/255 + incoming x (255 - a)/255 for one pixel.
    [[nodiscard]] static QRgb Blend(QRgb outgoing, QRgb incoming, int alpha);

private:
    QImage result_;
};

// Straightforward form: the per-pixel count m of sub-steps spent inside the region.
class FadeStep {
public:
    // A frame of `size` (any size, 0 x 0 included); every pixel starts at m = 0 (alpha 255).
    FadeStep(QSize size, float factor);
    [[nodiscard]] QSize size() const { return size_; }

    // One sub-step: every pixel whose centre lies inside `region` (its own fill rule) gets m + 1.
    // An empty path is an empty region.
    void AddRegion(const QPainterPath& region);
    [[nodiscard]] int CountAt(int x, int y) const;
    [[nodiscard]] int AlphaAt(int x, int y) const;

    // Draws incoming at (0, 0), then outgoing over it with each pixel's alpha, on `painter`.
    void Draw(QPainter& painter, const QImage& incoming, const QImage& outgoing);
    // The same composition as an RGB32 frame (valid until the next call).
    const QImage& Compose(const QImage& incoming, const QImage& outgoing);

private:
    QSize size_;
    FadeAlphaTable table_;
    std::vector<std::uint16_t> counts_;
    QImage mask_;
    FadeCompositor compositor_;
};

// Fast form for growing regions: each pixel's alpha follows from its entry (and exit) sub-step.
class FadeByEntry {
public:
    static constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max();

    // A frame of `size`; every pixel starts as never entering (alpha 255 throughout).
    FadeByEntry(QSize size, float factor);
    [[nodiscard]] QSize size() const { return size_; }
    [[nodiscard]] const FadeAlphaTable& table() const { return table_; }

    // Row y of the entry map: the first sub-step (from 1) whose region holds the pixel, or kNever.
    // Write it once per transition (taking a row marks the summaries stale; Compose redoes them).
    [[nodiscard]] std::int32_t* EntryRow(int y)
    {
        prepared_ = false;
        return entries_.data() + static_cast<std::size_t>(y) * Width();
    }
    // Row y of the exit map (created on first use, all kNever): the first sub-step after entering
    // whose region no longer holds the pixel. For regions that stop covering a pixel again.
    [[nodiscard]] std::int32_t* ExitRow(int y);
    // Generic filler: pixels inside `region` that have not entered yet enter at `subStep`.
    // Rasterises the path; prefer computing entries from the geometry where it is simple.
    void MarkEntered(const QPainterPath& region, int subStep);
    // Summarises the maps per block so that Compose copies whole blocks outside the soft band.
    // Compose calls it when the maps changed; call it yourself to keep that work out of frame 0.
    void Prepare();

    // m of a pixel after `subStepsDone` sub-steps: sub-steps e..min(done, exit - 1).
    [[nodiscard]] std::int64_t CountAt(int x, int y, int subStepsDone) const;
    [[nodiscard]] int AlphaAt(int x, int y, int subStepsDone) const;

    // Draws incoming at (0, 0), then outgoing over it with each pixel's alpha, on `painter`.
    void Draw(QPainter& painter, const QImage& incoming, const QImage& outgoing, int subStepsDone);
    // The same composition as an RGB32 frame (valid until the next call).
    const QImage& Compose(const QImage& incoming, const QImage& outgoing, int subStepsDone);

private:
    struct Block {
        std::int32_t minEntry;
        std::int32_t maxEntry;
        std::int32_t minExit;
    };
    [[nodiscard]] std::size_t Width() const { return static_cast<std::size_t>(size_.width()); }

    QSize size_;
    FadeAlphaTable table_;
    std::vector<std::int32_t> entries_;
    std::vector<std::int32_t> exits_;
    std::vector<Block> blocks_;
    bool prepared_ = false;
    QImage mask_;
    FadeCompositor compositor_;
};

} // namespace slidecaster
