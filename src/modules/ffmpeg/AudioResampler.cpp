// Converts decoded audio frames of any layout, sample format and rate into one target format.
#include "modules/ffmpeg/AudioResampler.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

namespace slidecaster::ffmpeg {
namespace {

// Builds a failed result: ok() is true only for step None, so any other step carries FFmpeg's
// negative code in `error`.
ResampleResult Failed(ResampleStep step, int error)
{
    return { step, error };
}

} // namespace

// No converter is built here; the first Convert call finds SameInput false and configures one from
// that frame's format.
AudioResampler::AudioResampler(AudioFormat target, MonoToStereo mono)
    : target_(target)
    , mono_(mono)
{
}

// Once Configure has taken the input layout it belongs to this object and is released here;
// context_ and buffer_ free themselves through their deleters.
AudioResampler::~AudioResampler()
{
    av_channel_layout_uninit(&inputLayout_);
}

// False while no converter exists, so the first frame, and any frame after a failed Configure,
// sets one up again.
bool AudioResampler::SameInput(const AVFrame& frame, const AVChannelLayout& layout) const
{
    return context_ && frame.format == inputFormat_ && frame.sample_rate == inputRate_
        && av_channel_layout_compare(&layout, &inputLayout_) == 0;
}

// Takes `layout` by value and owns it from the first line, even on failure. context_ is cleared
// early, so a failure leaves no converter and the next frame tries again.
ResampleResult AudioResampler::Configure(const AVFrame& frame, AVChannelLayout layout)
{
    av_channel_layout_uninit(&inputLayout_);
    inputLayout_ = layout; // owned from here
    inputFormat_ = static_cast<AVSampleFormat>(frame.format);
    inputRate_ = frame.sample_rate;
    context_.reset();
    if (inputRate_ <= 0 || inputLayout_.nb_channels <= 0 || inputFormat_ == AV_SAMPLE_FMT_NONE)
        return Failed(ResampleStep::ReadingFormat, AVERROR(EINVAL));

    AVChannelLayout outputLayout {};
    av_channel_layout_default(&outputLayout, target_.channels);
    SwrContext* raw = nullptr;
    int result = swr_alloc_set_opts2(&raw, &outputLayout, target_.sampleFormat, target_.sampleRate,
        &inputLayout_, inputFormat_, inputRate_, 0, nullptr);
    av_channel_layout_uninit(&outputLayout);
    // Owning the raw context right away frees it on every exit, including a failed allocation or
    // init.
    SwrPtr fresh(raw);
    // The matrix is set before swr_init. With one input channel and stride 1, entries {1.0, 1.0}
    // feed the mono channel unscaled to both the left and the right output.
    if (result >= 0 && mono_ == MonoToStereo::FullLevel && inputLayout_.nb_channels == 1
        && target_.channels == 2) {
        const double both[2] = { 1.0, 1.0 };
        result = swr_set_matrix(fresh.get(), both, 1);
    }
    if (result >= 0)
        result = swr_init(fresh.get());
    if (result < 0)
        return Failed(ResampleStep::SettingUp, result);
    // Only a fully initialised context replaces the old one.
    context_ = std::move(fresh);
    return {};
}

ResampleResult AudioResampler::Drain(const uint8_t** input, int inputSamples, const ResampledSink& sink)
{
    // Upper bound on what this call can produce: the new input plus the samples the converter
    // still holds.
    const int room = swr_get_out_samples(context_.get(), inputSamples);
    if (room < 0)
        return Failed(ResampleStep::Converting, room);
    if (room == 0)
        return {};
    // The buffer only grows and is reused when large enough, so its nb_samples is its capacity;
    // the sink is told the real count.
    if (!buffer_ || buffer_->nb_samples < room) {
        buffer_.reset(av_frame_alloc());
        if (!buffer_)
            return Failed(ResampleStep::Converting, AVERROR(ENOMEM));
        buffer_->format = target_.sampleFormat;
        av_channel_layout_default(&buffer_->ch_layout, target_.channels);
        buffer_->sample_rate = target_.sampleRate;
        buffer_->nb_samples = room;
        if (const int result = av_frame_get_buffer(buffer_.get(), 0); result < 0) {
            // A half-built frame is dropped so the next call allocates again.
            buffer_.reset();
            return Failed(ResampleStep::Converting, result);
        }
    }
    // With null input and 0 samples, which is how Flush calls it, swr_convert returns the samples
    // it held back.
    const int converted = swr_convert(context_.get(), buffer_->extended_data, room, input, inputSamples);
    if (converted < 0)
        return Failed(ResampleStep::Converting, converted);
    // A call that yields nothing skips the sink, so the sink never receives empty blocks.
    if (converted > 0) {
        if (const int result = sink(buffer_->extended_data, converted); result < 0)
            return Failed(ResampleStep::Delivering, result);
    }
    return {};
}

ResampleResult AudioResampler::Convert(const AVFrame& frame, const ResampledSink& sink)
{
    if (frame.nb_samples <= 0)
        return {};
    // The frame's layout, or the default one for its channel count when the file did not name one.
    AVChannelLayout layout {};
    // Example: two channels in unspecified order become the default stereo layout. Zero channels
    // yield a layout that Configure rejects.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || !av_channel_layout_check(&frame.ch_layout))
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    else if (const int error = av_channel_layout_copy(&layout, &frame.ch_layout); error < 0)
        return Failed(ResampleStep::CopyingLayout, error);
    if (!SameInput(frame, layout)) {
        // Samples still held for the old format go out through the old converter before it is
        // replaced. The layout is released on this path only, because Configure takes it over.
        if (ResampleResult flushed = Flush(sink); !flushed.ok()) {
            av_channel_layout_uninit(&layout);
            return flushed;
        }
        if (ResampleResult configured = Configure(frame, layout); !configured.ok())
            return configured;
    } else {
        av_channel_layout_uninit(&layout);
    }
    // swr_convert takes const input planes; the frame's data is only read.
    return Drain(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples, sink);
}

ResampleResult AudioResampler::Flush(const ResampledSink& sink)
{
    // Without a converter nothing is held. The context stays after flushing.
    if (!context_)
        return {};
    return Drain(nullptr, 0, sink);
}

} // namespace slidecaster::ffmpeg
