// The sound track being encoded: samples from the source (or silence), ended with the video.
#pragma once

#include "modules/encoder/AudioSource.h"
#include "modules/encoder/OutputFile.h"

#include <memory>
#include <string>

namespace slidecaster::encoder {

struct AudioSettings {
    const AVCodec* codec = nullptr;
    int64_t bitRate = 0;
    int sampleRate = 0;
    int channels = 0;
};

// Encoding holds back one second behind the video, so the fade-out can be laid on the last second
// once the video's length is known. The encoder's own thread only.
class AudioTrack {
public:
    static constexpr double kFadeSeconds = 1.0;

    // Opens the encoder and adds its stream. `source` may be null: the track is silence.
    static Status Create(const AudioSettings& settings, std::unique_ptr<AudioSource> source,
        OutputFile& output, std::unique_ptr<AudioTrack>* track);

    // Encodes the sound up to `seconds` of video time less the fade, in whole codec frames.
    Status EncodeUpTo(AVRational seconds);

    // Ends the track at `seconds` (the video's length): the last second faded out, the source cut there
    // or padded with silence; then drains the encoder.
    Status Finish(AVRational seconds);

private:
    AudioTrack(OutputFile& output)
        : output_(output)
    {
    }
    Status EncodeFrame(int samples, int64_t endSample, int64_t fadeSamples);
    Status Drain(bool flush);

    OutputFile& output_;
    ffmpeg::CodecContextPtr encoder_;
    AVStream* stream_ = nullptr;
    std::unique_ptr<AudioSource> source_;
    ffmpeg::FramePtr frame_;
    ffmpeg::PacketPtr packet_ = NewPacket();
    int frameSize_ = 0; // samples per encoder frame
    bool smallLastFrame_ = false; // the last frame may be short
    int64_t nextSample_ = 0;
};

} // namespace slidecaster::encoder
