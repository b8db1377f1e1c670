// The video being encoded: the encoder set up for the profile and container, frames in, packets out.
#pragma once

#include "modules/encoder/EncoderSettings.h"
#include "modules/encoder/OutputFile.h"

#include <memory>

namespace slidecaster::encoder {

struct VideoSettings {
    const AVCodec* codec = nullptr;
    int width = 0;
    int height = 0;
    Rational frameRate;
    int64_t bitRate = 0;
    ContainerChoice container;
    bool xvidTag = false; // MPEG-4 part 2 in AVI, labelled as Xvid
    DisplayAspect display = DisplayAspect::FourByThree; // where the container allows no square pixels
};

// The encoder's own thread only, after Create().
class VideoTrack {
public:
    // Opens the encoder and adds its stream.
    static Status Create(
        const VideoSettings& settings, OutputFile& output, std::unique_ptr<VideoTrack>* track);

    // Muxer options the encoding settings call for (DVD packets and mux rate).
    int PacketSize() const { return packetSize_; }
    int64_t MuxRate() const { return muxRate_; }

    // Tags a frame with the stream's colour description.
    void Describe(AVFrame* frame) const;

    // Encodes the next frame (its pts is set here); null drains the encoder at the end.
    Status Encode(AVFrame* frame);

    int64_t FramesEncoded() const { return frames_; }
    // The stream's pixel aspect (1:1 for square pixels).
    Rational SampleAspect() const { return sampleAspect_; }
    // The video's length so far: frames / frame rate, in seconds.
    AVRational Duration() const;

private:
    VideoTrack(OutputFile& output)
        : output_(output)
    {
    }
    Status Drain();

    OutputFile& output_;
    ffmpeg::CodecContextPtr encoder_;
    AVStream* stream_ = nullptr;
    ffmpeg::PacketPtr packet_ = NewPacket();
    int64_t frames_ = 0;
    int packetSize_ = 0;
    int64_t muxRate_ = 0;
    Rational sampleAspect_ { 1, 1 };
};

} // namespace slidecaster::encoder
