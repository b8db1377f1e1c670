// Frames resampled to another width at the same height: a frame drawn with square pixels becomes the
// stored frame of a video whose pixels are wider or narrower than tall (DVD, SVCD, VCD).
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

namespace slidecaster {

// A Catmull-Rom filter, widened when narrowing so that detail finer than the new columns is averaged
// away rather than folded back, with 14-bit fixed-point weights that sum to exactly 1 << 14 for every
// column. Built once per run; Resample allocates nothing.
class WidthResampler {
public:
    static constexpr int kWeightBits = 14;

    // From `from` columns to `to` columns; both at least 1 and at most 16384 (anything else is clamped).
    WidthResampler(int from, int to);

    int From() const { return from_; }
    int To() const { return to_; }
    // Every target column mixes this many neighbouring source columns, starting at Start(x).
    int Taps() const { return taps_; }
    int Start(int x) const { return starts_[static_cast<std::size_t>(x)]; }
    std::span<const std::int16_t> Weights(int x) const;

    // Fills `target` (RGB32, To() x the source's height) from `source` (RGB32 or ARGB32, From() wide):
    // each channel sum(weight x pixel), rounded, clamped to 0..255. False, and nothing written, when a
    // size or format does not match. Any thread; the resampler itself is not changed.
    bool Resample(const QImage& source, QImage& target) const;

    // The same one pixel at a time, without vector instructions: Resample must match it byte for byte.
    bool ResamplePortable(const QImage& source, QImage& target) const;

private:
    bool Fits(const QImage& source, const QImage& target) const;
    std::uint32_t Column(const std::uint32_t* source, int x) const;
    void RowPortable(const std::uint32_t* source, std::uint32_t* target) const;
#if defined(__x86_64__) && defined(__GNUC__)
    void RowAvx2(const std::uint32_t* source, std::uint32_t* target) const;
#endif

    int from_ = 1;
    int to_ = 1;
    int taps_ = 1;
    std::vector<int> starts_; // per target column
    std::vector<std::int16_t> weights_; // per target column, Taps() each
    // The same weights for the vector path: per pair of target columns and group of four taps, four
    // blocks of eight: taps 0 and 1 of the first column repeated, of the second, then taps 2 and 3 of each.
    std::vector<std::int16_t> pairedWeights_;
};

} // namespace slidecaster
