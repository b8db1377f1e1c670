// Converts decoded audio frames of any layout, format and rate into one target format, queued in a FIFO.
#pragma once

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <memory>

namespace slidecaster::encoder {

struct AudioFormat {
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0;
    int channels = 0; // the default layout for that many channels
};

// Depends on FFmpeg and this header only, so the audio converter module can build it too. Results are
// 0 or FFmpeg's negative error codes.
class AudioResampler {
public:
    explicit AudioResampler(AudioFormat target)
        : target_(target)
    {
    }
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    const AudioFormat& Target() const { return target_; }

    // Appends the converted samples of `frame` to `fifo` (whose format must be the target). A frame
    // whose format differs from the previous one's starts a new conversion after flushing the old one.
    [[nodiscard]] int Convert(const AVFrame* frame, AVAudioFifo* fifo);

    // Appends the samples still held inside the converter (end of input).
    [[nodiscard]] int Flush(AVAudioFifo* fifo);

    // A FIFO of audio in `format`; null when out of memory.
    static AVAudioFifo* NewFifo(const AudioFormat& format);

private:
    struct SwrFree {
        void operator()(SwrContext* context) const { swr_free(&context); }
    };
    struct FrameFree {
        void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    };
    bool SameInput(const AVFrame* frame, const AVChannelLayout& layout) const;
    int Configure(const AVFrame* frame, AVChannelLayout layout);
    int Drain(const uint8_t** input, int inputSamples, AVAudioFifo* fifo);

    AudioFormat target_;
    std::unique_ptr<SwrContext, SwrFree> context_;
    AVChannelLayout inputLayout_ {};
    AVSampleFormat inputFormat_ = AV_SAMPLE_FMT_NONE;
    int inputRate_ = 0;
    std::unique_ptr<AVFrame, FrameFree> buffer_; // reused output buffer
};

} // namespace slidecaster::encoder
