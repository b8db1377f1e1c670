// Converts decoded audio frames of any layout, sample format and rate into one target format.
#pragma once

#include "modules/ffmpeg/FfmpegPtr.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <functional>

namespace slidecaster::ffmpeg {

struct AudioFormat {
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0;
    int channels = 0; // the default layout for that many channels
};

// How a mono source reaches a stereo target: swresample's mix (each side at -3 dB), or the one channel
// at full level on both sides, as players do.
enum class MonoToStereo { Mixed, FullLevel };

// Where a conversion failed, so each module can word its own message.
enum class ResampleStep { None, ReadingFormat, CopyingLayout, SettingUp, Converting, Delivering };

struct [[nodiscard]] ResampleResult {
    ResampleStep step = ResampleStep::None;
    int error = 0; // FFmpeg's negative error code when step is not None

    bool ok() const { return step == ResampleStep::None; }
};

// Receives converted samples: one plane per channel for planar target formats, else one interleaved
// plane. Returns 0, or a negative FFmpeg error code that ends the conversion.
using ResampledSink = std::function<int(const uint8_t* const* data, int samples)>;

class AudioResampler {
public:
    explicit AudioResampler(AudioFormat target, MonoToStereo mono = MonoToStereo::Mixed);
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    const AudioFormat& Target() const { return target_; }

    // Hands the converted samples of `frame` to `sink`. A frame whose format differs from the previous
    // one's (a stream that changes mid-way) starts a new conversion after flushing the old one.
    ResampleResult Convert(const AVFrame& frame, const ResampledSink& sink);

    // Hands over the samples still held inside the converter (end of input).
    ResampleResult Flush(const ResampledSink& sink);

private:
    bool SameInput(const AVFrame& frame, const AVChannelLayout& layout) const;
    ResampleResult Configure(const AVFrame& frame, AVChannelLayout layout);
    ResampleResult Drain(const uint8_t** input, int inputSamples, const ResampledSink& sink);

    AudioFormat target_;
    MonoToStereo mono_;
    SwrPtr context_;
    AVChannelLayout inputLayout_ {};
    AVSampleFormat inputFormat_ = AV_SAMPLE_FMT_NONE;
    int inputRate_ = 0;
    FramePtr buffer_; // reused output buffer
};

} // namespace slidecaster::ffmpeg
