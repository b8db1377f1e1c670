// Converts decoded audio frames of any layout, format and rate into one target format, queued in a FIFO.
#pragma once

#include "modules/encoder/Ffmpeg.h"

#include <memory>

namespace slidecaster::encoder {

struct AudioFormat {
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0;
    int channels = 0; // the default layout for that many channels
};

// Self-contained: only FFmpeg and this header, so the audio converter module can use it too.
class AudioResampler {
public:
    explicit AudioResampler(AudioFormat target)
        : target_(target)
    {
    }
    ~AudioResampler() { av_channel_layout_uninit(&inputLayout_); }
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    const AudioFormat& Target() const { return target_; }

    // Appends the converted samples of `frame` to `fifo` (whose format must be the target). A frame
    // whose format differs from the previous one's starts a new conversion; the delayed samples of the
    // old one are kept.
    Status Convert(const AVFrame* frame, AVAudioFifo* fifo);

    // Appends the samples still held inside the converter (end of input).
    Status Flush(AVAudioFifo* fifo);

private:
    Status Configure(const AVFrame* frame);
    Status Drain(const uint8_t** input, int inputSamples, AVAudioFifo* fifo);

    AudioFormat target_;
    ResamplerPtr context_;
    AVChannelLayout inputLayout_ {};
    AVSampleFormat inputFormat_ = AV_SAMPLE_FMT_NONE;
    int inputRate_ = 0;
    FramePtr buffer_; // reused output buffer
};

// A FIFO of audio in `format`.
AudioFifoPtr NewAudioFifo(const AudioFormat& format);

} // namespace slidecaster::encoder
