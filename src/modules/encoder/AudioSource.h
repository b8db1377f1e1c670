// The sound track's source: an audio file decoded and resampled on demand, then silence for ever.
#pragma once

#include "modules/encoder/AudioResampler.h"
#include "modules/encoder/Ffmpeg.h"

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
    Status SetTarget(const AudioFormat& target);

    // Fills `frame` (allocated in the target format) with its nb_samples next samples: the file's,
    // then silence once the file has ended or stopped decoding. Never fails for the file's sake.
    Status Read(AVFrame* frame);

private:
    AudioSource() = default;
    bool DecodeMore(); // one more decoded frame into decoded_; false at the end or on a decoding error
    Status Pump(int wanted); // the FIFO up to `wanted` samples, if the file has them

    InputPtr input_;
    CodecContextPtr decoder_;
    int streamIndex_ = -1;
    PacketPtr packet_ = NewPacket();
    FramePtr decoded_ = NewFrame();
    bool firstPending_ = false; // decoded_ holds the first frame, read at Open()
    bool ended_ = false;
    std::unique_ptr<AudioResampler> resampler_;
    AudioFifoPtr fifo_;
};

} // namespace slidecaster::encoder
