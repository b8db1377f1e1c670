// Turns decoded frames of any layout, rate and sample format into interleaved 16-bit stereo at 48 kHz.
#pragma once

#include "modules/audioconv/FfmpegPtr.h"
#include "modules/audioconv/Result.h"

#include <cstdint>
#include <vector>

namespace slidecaster::audioconv {

class Resampler {
public:
    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Appends the frame's samples, converted, to `out` (left, right, left, ...). A frame whose
    // format differs from the previous one (a stream that changes mid-way) sets up a new conversion.
    [[nodiscard]] Result Convert(const AVFrame& frame, std::vector<int16_t>& out);
    // Appends what the conversion still holds back.
    [[nodiscard]] Result Flush(std::vector<int16_t>& out);

private:
    [[nodiscard]] Result Configure(const AVChannelLayout& layout, int rate, AVSampleFormat format);
    [[nodiscard]] Result Run(const uint8_t** input, int inputSamples, std::vector<int16_t>& out);

    SwrPtr swr_;
    AVChannelLayout inLayout_ {};
    int inRate_ = 0;
    AVSampleFormat inFormat_ = AV_SAMPLE_FMT_NONE;
};

} // namespace slidecaster::audioconv
