// The conversion loop: demux, decode, resample, encode; damaged packets are skipped as players do.
#include "modules/audioconv/AudioConverter.h"

#include "modules/audioconv/InputFile.h"
#include "modules/audioconv/Mp2Writer.h"
#include "modules/ffmpeg/AudioResampler.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace slidecaster::audioconv {

namespace {

// Packets read between two looks at the cancel check, for stretches that decode to nothing.
constexpr int kCancelCheckPackets = 64;

// The converter's one sample format: interleaved 16-bit stereo at 48 kHz.
constexpr ffmpeg::AudioFormat kSamples { AV_SAMPLE_FMT_S16, XTOMP2_SAMPLE_RATE, XTOMP2_CHANNELS };

// The resampler's outcome in the converter's words.
Result ResampleOutcome(const ffmpeg::ResampleResult& result)
{
    // Every failure maps to EncoderFailed. None means success, and Converting and Delivering both
    // fall through to one generic resampling failure that carries the FFmpeg error code.
    switch (result.step) {
    case ffmpeg::ResampleStep::None:
        return {};
    case ffmpeg::ResampleStep::ReadingFormat:
        return Failure(Status::EncoderFailed, "decoded audio has no valid format");
    case ffmpeg::ResampleStep::CopyingLayout:
        return FfmpegFailure(Status::EncoderFailed, "copying the channel layout", result.error);
    case ffmpeg::ResampleStep::SettingUp:
        return FfmpegFailure(Status::EncoderFailed, "setting up the resampler", result.error);
    case ffmpeg::ResampleStep::Converting:
    case ffmpeg::ResampleStep::Delivering:
        break;
    }
    return FfmpegFailure(Status::EncoderFailed, "resampling", result.error);
}

// Holds the decode state for one conversion. The writer and decoder belong to ConvertToMp2 and
// must outlive this object.
class Conversion {
public:
    Conversion(const XToMp2Cancel* cancel, Mp2Writer& writer, AVCodecContext& decoder)
        : cancel_(cancel)
        , writer_(writer)
        , decoder_(decoder)
        , frame_(av_frame_alloc())
        , appendSamples_([this](const uint8_t* const* data, int count) {
            // Reads data[0] as interleaved 16-bit samples and appends count frames times the
            // channel count; 1152 stereo frames add 2304 values.
            const auto* first = reinterpret_cast<const int16_t*>(data[0]);
            samples_.insert(samples_.end(), first, first + static_cast<size_t>(count) * XTOMP2_CHANNELS);
            return 0;
        })
    {
    }

    bool Cancelled() const
    {
        // With no cancel structure or no callback, the conversion is never cancelled.
        return cancel_ && cancel_->isCancelled && cancel_->isCancelled(cancel_->user) != 0;
    }

    [[nodiscard]] Result Run(InputFile& input)
    {
        // The frame allocated in the constructor is checked here, because a constructor cannot
        // return a Result.
        if (!frame_)
            return Failure(Status::EncoderFailed, "out of memory");
        ffmpeg::PacketPtr packet(av_packet_alloc());
        if (!packet)
            return Failure(Status::EncoderFailed, "out of memory");
        int packetsSinceCheck = 0;
        for (;;) {
            const int read = av_read_frame(input.format(), packet.get());
            if (read == AVERROR_EOF)
                break;
            if (read < 0) {
                // A read error after good audio ends the track; before any, the source is unusable.
                if (decodedSamples_ > 0)
                    break;
                return FfmpegFailure(Status::CannotDecode, "reading the source", read);
            }
            int sent = 0;
            // Packets of other streams are only released and never sent to the decoder.
            if (packet->stream_index == input.streamIndex()) {
                sent = avcodec_send_packet(&decoder_, packet.get());
                if (sent == AVERROR(EAGAIN)) { // the decoder wants its frames taken first
                    if (Result received = Receive(); !received)
                        return received;
                    // The packet is sent again once the pending frames have been taken.
                    sent = avcodec_send_packet(&decoder_, packet.get());
                }
            }
            // The packet is released before any return so that the next av_read_frame can reuse
            // it.
            av_packet_unref(packet.get());
            // AVERROR_INVALIDDATA marks a damaged packet, which is skipped instead of ending the
            // conversion.
            if (sent < 0 && sent != AVERROR_INVALIDDATA)
                return FfmpegFailure(Status::CannotDecode, "decoding", sent);
            if (Result received = Receive(); !received)
                return received;
            // Counting packets of every stream covers stretches that produce no samples, where
            // Emit's sample count would never reach its check.
            if (++packetsSinceCheck >= kCancelCheckPackets) {
                packetsSinceCheck = 0;
                if (Cancelled())
                    return Failure(Status::Cancelled, "cancelled");
            }
        }
        // A null packet puts the decoder into draining mode, and the Receive after it takes the
        // last frames until AVERROR_EOF.
        if (int error = avcodec_send_packet(&decoder_, nullptr); error < 0)
            return FfmpegFailure(Status::CannotDecode, "flushing the decoder", error);
        if (Result received = Receive(); !received)
            return received;
        // The resampler's buffered tail is flushed into samples_ and emitted before the writer is
        // finished.
        if (Result flushed = ResampleOutcome(resampler_.Flush(appendSamples_)); !flushed)
            return flushed;
        if (Result written = Emit(); !written)
            return written;
        // A source that produced only damaged frames, or none at all, fails here even when its
        // packets read cleanly.
        if (decodedSamples_ == 0)
            return Failure(Status::CannotDecode, "no audio could be decoded");
        // A cancel that arrives at the end is checked before Finish, so a cancelled conversion is
        // never finalized.
        if (Cancelled())
            return Failure(Status::Cancelled, "cancelled");
        return writer_.Finish();
    }

private:
    [[nodiscard]] Result Receive()
    {
        for (;;) {
            // Drains every frame the decoder has ready and returns success once the decoder wants
            // more input or has ended.
            const int error = avcodec_receive_frame(&decoder_, frame_.get());
            if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
                return {};
            if (error == AVERROR_INVALIDDATA)
                continue; // a damaged frame: skip it
            if (error < 0)
                return FfmpegFailure(Status::CannotDecode, "decoding", error);
            // Counted at the decoder's rate, before resampling; Run only checks whether it is
            // non-zero.
            decodedSamples_ += frame_->nb_samples;
            Result converted = ResampleOutcome(resampler_.Convert(*frame_, appendSamples_));
            // The frame is released before any return so that the next receive can refill it.
            av_frame_unref(frame_.get());
            if (!converted)
                return converted;
            if (Result written = Emit(); !written)
                return written;
        }
    }

    // Hands the converted samples to the encoder, looking at the cancel check every quarter second.
    [[nodiscard]] Result Emit()
    {
        // count is frames per channel, not array values: 4608 stereo values make 2304 frames.
        const size_t count = samples_.size() / XTOMP2_CHANNELS;
        if (count == 0)
            return {};
        if (Result written = writer_.Write(samples_.data(), count); !written)
            return written;
        // The buffer is cleared only after a successful write.
        samples_.clear();
        samplesSinceCheck_ += static_cast<int64_t>(count);
        if (samplesSinceCheck_ >= kCancelCheckSamples) {
            samplesSinceCheck_ = 0;
            if (Cancelled())
                return Failure(Status::Cancelled, "cancelled");
        }
        return {};
    }

    const XToMp2Cancel* cancel_;
    Mp2Writer& writer_;
    AVCodecContext& decoder_;
    ffmpeg::FramePtr frame_;
    // A mono source plays at full level on both sides, as players do, not at swresample's -3 dB.
    ffmpeg::AudioResampler resampler_ { kSamples, ffmpeg::MonoToStereo::FullLevel };
    std::vector<int16_t> samples_;
    ffmpeg::ResampledSink appendSamples_; // onto samples_
    // Counts the samples the decoder produced; zero at the end means nothing could be decoded.
    int64_t decodedSamples_ = 0;
    int64_t samplesSinceCheck_ = 0;
};

} // namespace

Result ConvertToMp2(const std::string& source, const std::string& destination, const XToMp2Cancel* cancel)
{
    if (source.empty() || destination.empty())
        return Failure(Status::BadArgument, "empty path");
    std::error_code ignored;
    // Errors are ignored, so a destination that does not exist yet is not equivalent and passes
    // this check.
    if (std::filesystem::equivalent(source, destination, ignored))
        return Failure(Status::BadArgument, "source and destination are the same file");
    std::unique_ptr<InputFile> input;
    if (Result opened = InputFile::Open(source, input); !opened)
        return opened;
    ffmpeg::CodecContextPtr decoder;
    if (Result opened = input->OpenDecoder(decoder); !opened)
        return opened;
    std::unique_ptr<Mp2Writer> writer;
    // The writer is created only after the source and its decoder have opened.
    if (Result created = Mp2Writer::Create(destination, writer); !created)
        return created;
    Conversion conversion(cancel, *writer, *decoder);
    // A cancel already set before the first packet stops the conversion here.
    if (conversion.Cancelled())
        return Failure(Status::Cancelled, "cancelled");
    return conversion.Run(*input);
}

} // namespace slidecaster::audioconv
