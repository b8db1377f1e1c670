// Length measurement: sums the durations of every packet of the audio stream (cheap: no decoding) and
// decodes only packets that carry no duration. A VBR MP3 without a Xing header is therefore measured
// right, where an estimate from the first frame's bit rate can be off by minutes.
#include "modules/audioconv/AudioLength.h"

#include "modules/audioconv/InputFile.h"

#include <climits>
#include <cmath>
#include <memory>

namespace slidecaster::audioconv {

namespace {

class LengthCounter {
public:
    explicit LengthCounter(InputFile& input)
        : input_(input)
    {
    }

    double Seconds()
    {
        const AVRational base = input_.stream()->time_base;
        if (base.num <= 0 || base.den <= 0)
            return 0;
        ffmpeg::PacketPtr packet(av_packet_alloc());
        if (!packet)
            return 0;
        while (av_read_frame(input_.format(), packet.get()) >= 0) {
            if (packet->stream_index == input_.streamIndex()) {
                if (packet->duration > 0)
                    AddTicks(packet->duration);
                else
                    Decode(packet.get());
            }
            av_packet_unref(packet.get());
        }
        if (decoder_)
            Decode(nullptr);
        return static_cast<double>(ticks_) * av_q2d(base) + decodedSeconds_;
    }

private:
    void AddTicks(int64_t duration)
    {
        ticks_ = duration > INT64_MAX - ticks_ ? INT64_MAX : ticks_ + duration;
    }

    // Counts the samples of a packet without a duration (null: drain the decoder).
    void Decode(const AVPacket* packet)
    {
        if (decoderFailed_)
            return;
        if (!decoder_) {
            if (!packet || !input_.OpenDecoder(decoder_) || !(frame_ = ffmpeg::FramePtr(av_frame_alloc()))) {
                decoderFailed_ = true;
                decoder_.reset();
                return;
            }
        }
        avcodec_send_packet(decoder_.get(), packet); // a damaged packet simply counts nothing
        while (avcodec_receive_frame(decoder_.get(), frame_.get()) >= 0) {
            if (frame_->sample_rate > 0 && frame_->nb_samples > 0)
                decodedSeconds_ += static_cast<double>(frame_->nb_samples) / frame_->sample_rate;
            av_frame_unref(frame_.get());
        }
    }

    InputFile& input_;
    int64_t ticks_ = 0;
    double decodedSeconds_ = 0;
    ffmpeg::CodecContextPtr decoder_;
    ffmpeg::FramePtr frame_;
    bool decoderFailed_ = false;
};

int WholeSeconds(double seconds)
{
    if (!(seconds > 0)) // also NaN
        return 0;
    if (seconds >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(std::lround(seconds));
}

} // namespace

int MeasureSeconds(const std::string& path)
{
    std::unique_ptr<InputFile> input;
    if (path.empty() || !InputFile::Open(path, input))
        return 0;
    return WholeSeconds(LengthCounter(*input).Seconds());
}

int MeasureSeconds(const uint8_t* data, size_t size)
{
    std::unique_ptr<InputFile> input;
    if (!data || size == 0 || !InputFile::OpenMemory(data, size, input))
        return 0;
    return WholeSeconds(LengthCounter(*input).Seconds());
}

} // namespace slidecaster::audioconv
