// The sound track's source: an audio file decoded and resampled on demand, then silence for ever.
#pragma once

#include "modules/encoder/Ffmpeg.h"
#include "modules/ffmpeg/AudioResampler.h"

#include <memory>
#include <string>

namespace slidecaster::encoder {

class AudioSource {
public:
    // Opens `path` and decodes its first audio frame. Null when there is no usable sound in it: no
    // such file, an empty one, no audio stream, no decoder, or nothing decodable at the start.
    static std::unique_ptr<AudioSource> Open(const std::string& path);
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // The format Read() delivers. Once, before the first Read().
    Status SetTarget(const ffmpeg::AudioFormat& target);

    // Fills `frame` (allocated in the target format) with its nb_samples next samples: the file's,
    // then silence once the file has ended or stopped decoding. Never fails for the file's sake.
    Status Read(AVFrame* frame);

private:
    AudioSource() = default;
    bool DecodeMore(); // one more decoded frame into decoded_; false at the end or on a decoding error
    Status Pump(int wanted); // the FIFO up to `wanted` samples, if the file has them
    ffmpeg::ResampledSink IntoFifo(); // appends converted samples to fifo_

    ffmpeg::FormatInputPtr input_;
    ffmpeg::CodecContextPtr decoder_;
    int streamIndex_ = -1;
    ffmpeg::PacketPtr packet_ = NewPacket();
    ffmpeg::FramePtr decoded_ = NewFrame();
    bool firstPending_ = false; // decoded_ holds the first frame, read at Open()
    bool ended_ = false;
    std::unique_ptr<ffmpeg::AudioResampler> resampler_;
    ffmpeg::AudioFifoPtr fifo_;
};

} // namespace slidecaster::encoder
