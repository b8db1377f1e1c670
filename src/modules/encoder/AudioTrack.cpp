// The sound track being encoded: samples from the source (or silence), ended with the video.
#include "modules/encoder/AudioTrack.h"

#include <algorithm>
#include <cmath>

namespace slidecaster::encoder {
namespace {

// The list ends at `terminator`; supported_samplerates, for example, ends at 0. A null list means
// the codec lists nothing, and any value is accepted.
template <class T> bool Contains(const T* list, T terminator, T value)
{
    if (!list)
        return true; // the codec did not say: anything goes
    for (; *list != terminator; ++list)
        if (*list == value)
            return true;
    return false;
}

bool TakesLayout(const AVCodec* codec, const AVChannelLayout& layout)
{
    if (!codec->ch_layouts)
        return true;
    // The list ends at an entry with no channels. Entries are compared by content, so the default
    // layout for the requested count must match one of them exactly.
    for (const AVChannelLayout* entry = codec->ch_layouts; entry->nb_channels; ++entry)
        if (av_channel_layout_compare(entry, &layout) == 0)
            return true;
    return false;
}

// Scales sample `i` of every channel by `gain`, whatever the sample format.
void Scale(AVFrame* frame, int i, float gain)
{
    // av_get_packed_sample_fmt maps planar formats to their packed forms (FLTP to FLT), so one
    // switch covers both. For packed stereo, sample 5 of channel 1 is at index 11; for planar
    // stereo it is index 5 in plane 1.
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    for (int c = 0; c < channels; ++c) {
        uint8_t* base = planar ? frame->extended_data[c] : frame->extended_data[0];
        const int index = planar ? i : i * channels + c;
        switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8: {
            auto* s = base + index;
            *s = static_cast<uint8_t>(std::lround((*s - 128) * gain) + 128);
            break;
        }
        case AV_SAMPLE_FMT_S16: {
            auto* s = reinterpret_cast<int16_t*>(base) + index;
            *s = static_cast<int16_t>(std::lround(*s * gain));
            break;
        }
        case AV_SAMPLE_FMT_S32: {
            auto* s = reinterpret_cast<int32_t*>(base) + index;
            *s = static_cast<int32_t>(std::llround(*s * static_cast<double>(gain)));
            break;
        }
        case AV_SAMPLE_FMT_S64: {
            auto* s = reinterpret_cast<int64_t*>(base) + index;
            *s = static_cast<int64_t>(static_cast<double>(*s) * gain);
            break;
        }
        case AV_SAMPLE_FMT_FLT: {
            auto* s = reinterpret_cast<float*>(base) + index;
            *s *= gain;
            break;
        }
        case AV_SAMPLE_FMT_DBL: {
            auto* s = reinterpret_cast<double*>(base) + index;
            *s *= gain;
            break;
        }
        default:
            // Any other format is left unscaled.
            break;
        }
    }
}

} // namespace

Status AudioTrack::Create(const AudioSettings& settings, std::unique_ptr<AudioSource> source,
    OutputFile& output, std::unique_ptr<AudioTrack>* track)
{
    std::unique_ptr<AudioTrack> made(new AudioTrack(output));
    const AVCodec* codec = settings.codec;
    made->encoder_.reset(avcodec_alloc_context3(codec));
    if (!made->encoder_)
        return Failure(FENWIX_ERROR_MEMORY, "allocating the audio encoder");
    AVCodecContext* encoder = made->encoder_.get();
    // Uses the codec's first listed sample format, or planar float if it lists none.
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = settings.sampleRate;
    av_channel_layout_default(&encoder->ch_layout, settings.channels);
    encoder->bit_rate = settings.bitRate;
    // One tick per sample, so the pts values set from nextSample_ are sample counts.
    encoder->time_base = AVRational { 1, settings.sampleRate };
    // Must be set before avcodec_open2 to have any effect on the opened encoder.
    if (output.NeedsGlobalHeader())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const std::string name = codec->name;
    // Checked before opening, so the message names the rejected rate rather than a generic open
    // error.
    if (!Contains(codec->supported_samplerates, 0, settings.sampleRate))
        return Failure(FENWIX_ERROR_CODEC,
            "the audio codec " + name + " does not take " + std::to_string(settings.sampleRate) + " Hz");
    if (!TakesLayout(codec, encoder->ch_layout))
        return Failure(FENWIX_ERROR_CODEC,
            "the audio codec " + name + " does not take " + std::to_string(settings.channels) + " channels");
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_CODEC, "opening the audio encoder " + name, result);
    if (Status status = output.AddStream(encoder, &made->stream_); !status)
        return status;

    // A frame_size of 0 means the codec takes frames of any size; 1024 samples are used per frame
    // then.
    made->frameSize_ = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    // When this is false, Finish shortens the track to whole frames instead of sending a short
    // last frame.
    made->smallLastFrame_ = encoder->frame_size <= 0
        || (codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME));

    // The source resamples straight into the encoder's own format, so Read can fill frame_
    // directly.
    const ffmpeg::AudioFormat format { encoder->sample_fmt, encoder->sample_rate,
        encoder->ch_layout.nb_channels };
    if (source) {
        if (Status status = source->SetTarget(format); !status)
            return status;
        made->source_ = std::move(source);
    }
    made->frame_ = NewFrame();
    made->frame_->format = encoder->sample_fmt;
    made->frame_->sample_rate = encoder->sample_rate;
    av_channel_layout_copy(&made->frame_->ch_layout, &encoder->ch_layout);
    // This is the allocated capacity. EncodeFrame is never asked for more than frameSize_ samples,
    // by either EncodeUpTo or Finish.
    made->frame_->nb_samples = made->frameSize_;
    result = av_frame_get_buffer(made->frame_.get(), 0);
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_MEMORY, "allocating audio", result);
    *track = std::move(made);
    return Status::Ok();
}

Status AudioTrack::Drain(bool flush)
{
    if (flush) {
        const int result = avcodec_send_frame(encoder_.get(), nullptr);
        // AVERROR_EOF means the encoder is already draining, so it is not treated as an error.
        if (result < 0 && result != AVERROR_EOF)
            return FfmpegError(FENWIX_ERROR_CODEC, "ending the sound track", result);
    }
    for (;;) {
        const int result = avcodec_receive_packet(encoder_.get(), packet_.get());
        // EAGAIN means the encoder wants more input; AVERROR_EOF means it is fully drained. Either
        // way, no more packets for now.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return Status::Ok();
        if (result < 0)
            return FfmpegError(FENWIX_ERROR_CODEC, "encoding the sound track", result);
        if (Status status = output_.Write(packet_.get(), encoder_->time_base, stream_); !status)
            return status;
    }
}

Status AudioTrack::EncodeFrame(int samples, int64_t endSample, int64_t fadeSamples)
{
    // If the encoder still references the previous buffer, it is copied first, so refilling frame_
    // cannot alter data the encoder holds.
    int result = av_frame_make_writable(frame_.get());
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_MEMORY, "allocating audio", result);
    // Can be smaller than the allocated size for the final short frame.
    frame_->nb_samples = samples;
    if (source_)
        (void)source_->Read(frame_.get()); // never fails for the file's sake
    else
        av_samples_set_silence(frame_->extended_data, 0, samples, frame_->ch_layout.nb_channels,
            static_cast<AVSampleFormat>(frame_->format));
    // The fade: gain ((end - s) / fade)^2 over the last `fadeSamples` before `endSample`.
    const int64_t fadeStart = endSample - fadeSamples;
    // Example: at 48000 Hz with a one-second fade ending at 96000, the fade starts at 48000.
    // Sample 72000 gets left = 0.5, so gain 0.25.
    for (int i = 0; i < samples && fadeSamples > 0; ++i) {
        const int64_t s = nextSample_ + i;
        if (s < fadeStart)
            continue;
        // The clamp keeps the gain between 0 and 1 even for samples at or past endSample.
        const double left = std::clamp(static_cast<double>(endSample - s) / fadeSamples, 0.0, 1.0);
        Scale(frame_.get(), i, static_cast<float>(left * left));
    }
    frame_->pts = nextSample_;
    nextSample_ += samples;
    result = avcodec_send_frame(encoder_.get(), frame_.get());
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_CODEC, "encoding the sound track", result);
    // Collects whatever packets are ready, without flushing the encoder.
    return Drain(false);
}

Status AudioTrack::EncodeUpTo(AVRational seconds)
{
    const int rate = encoder_->sample_rate;
    const int64_t limit
        = av_rescale(seconds.num, rate, seconds.den) - static_cast<int64_t>(kFadeSeconds * rate);
    while (nextSample_ + frameSize_ <= limit)
        if (Status status = EncodeFrame(frameSize_, INT64_MAX, 0); !status)
            return status;
    return Status::Ok();
}

Status AudioTrack::Finish(AVRational seconds)
{
    const int rate = encoder_->sample_rate;
    int64_t end = av_rescale(seconds.num, rate, seconds.den);
    // A codec of fixed frames ends at the last whole frame: never longer than the video.
    if (!smallLastFrame_)
        end = end / frameSize_ * frameSize_;
    // The end is never moved before samples already encoded.
    end = std::max(end, nextSample_);
    // The fade lasts at most one second, and less when less remains. If only 0.4 s is left, the
    // whole rest fades.
    const int64_t fade = std::min<int64_t>(static_cast<int64_t>(kFadeSeconds * rate), end - nextSample_);
    while (nextSample_ < end) {
        // A short last frame occurs only when the end is not a multiple of frameSize_, which the
        // truncation above rules out unless smallLastFrame_ is set.
        const int samples = static_cast<int>(std::min<int64_t>(frameSize_, end - nextSample_));
        if (Status status = EncodeFrame(samples, end, fade); !status)
            return status;
    }
    // Flushes the encoder and writes its remaining packets.
    return Drain(true);
}

} // namespace slidecaster::encoder
