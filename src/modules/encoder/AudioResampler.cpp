// Converts decoded audio frames of any layout, format and rate into one target format, queued in a FIFO.
#include "modules/encoder/AudioResampler.h"

extern "C" {
#include <libavutil/error.h>
}

namespace slidecaster::encoder {
namespace {

// The frame's layout, or the default one for its channel count when the file did not say.
AVChannelLayout LayoutOf(const AVFrame* frame)
{
    // Zero-initialised so the copy or the default writes into an empty layout. The caller owns the
    // result and must uninit it; Convert does so on every path, either directly or by handing it
    // to Configure.
    AVChannelLayout layout {};
    // An unspecified order carries only a channel count, so it is replaced by the default layout
    // for that count. For example, 2 unspecified channels become the default 2-channel layout.
    if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && av_channel_layout_check(&frame->ch_layout))
        av_channel_layout_copy(&layout, &frame->ch_layout);
    else
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    return layout;
}

} // namespace

AudioResampler::~AudioResampler()
{
    // context_ and buffer_ free themselves through their deleters; only the layout needs an
    // explicit release.
    av_channel_layout_uninit(&inputLayout_);
}

AVAudioFifo* AudioResampler::NewFifo(const AudioFormat& format)
{
    // 4096 is only the starting capacity in samples: av_audio_fifo_write grows the FIFO as needed.
    return av_audio_fifo_alloc(format.sampleFormat, format.channels, 4096);
}

bool AudioResampler::SameInput(const AVFrame* frame, const AVChannelLayout& layout) const
{
    // A missing context always counts as a change, so the first frame, or the first after a failed
    // Configure, sets the converter up. Layouts are compared by content, not by address.
    return context_ && frame->format == inputFormat_ && frame->sample_rate == inputRate_
        && av_channel_layout_compare(&layout, &inputLayout_) == 0;
}

int AudioResampler::Configure(const AVFrame* frame, AVChannelLayout layout)
{
    // Takes ownership of `layout` by value: the caller must not uninit it afterwards.
    av_channel_layout_uninit(&inputLayout_);
    inputLayout_ = layout; // owned from here
    inputFormat_ = static_cast<AVSampleFormat>(frame->format);
    inputRate_ = frame->sample_rate;
    // The old context is dropped before the new one is built. If building fails, context_ stays
    // null, so the next frame tries again and Flush does nothing.
    context_.reset();

    AVChannelLayout outputLayout {};
    // The output layout is the default for the target's channel count, matching the rule on
    // AudioFormat::channels.
    av_channel_layout_default(&outputLayout, target_.channels);
    SwrContext* context = nullptr;
    int result = swr_alloc_set_opts2(&context, &outputLayout, target_.sampleFormat, target_.sampleRate,
        &inputLayout_, inputFormat_, inputRate_, 0, nullptr);
    // Released before the result is checked, so neither the failing path nor the succeeding one
    // leaks it.
    av_channel_layout_uninit(&outputLayout);
    // Wrapped at once, so a context that was allocated but then fails swr_init is freed on return.
    std::unique_ptr<SwrContext, SwrFree> fresh(context);
    if (result < 0)
        return result;
    result = swr_init(fresh.get());
    if (result < 0)
        return result;
    context_ = std::move(fresh);
    return 0;
}

int AudioResampler::Drain(const uint8_t** input, int inputSamples, AVAudioFifo* fifo)
{
    // An upper bound on the output for this input plus what the converter still holds. With no
    // input, as Flush calls it, this is just what is held.
    const int room = swr_get_out_samples(context_.get(), inputSamples);
    // Zero means there is nothing to emit; a negative value is an error code, passed on as is.
    if (room <= 0)
        return room;
    // The buffer is reused and only grows. For example, a need of 1152 samples with a 1024-sample
    // buffer reallocates it at 1152, and later smaller needs reuse that buffer.
    if (!buffer_ || buffer_->nb_samples < room) {
        buffer_.reset(av_frame_alloc());
        if (!buffer_)
            return AVERROR(ENOMEM);
        buffer_->format = target_.sampleFormat;
        av_channel_layout_default(&buffer_->ch_layout, target_.channels);
        buffer_->sample_rate = target_.sampleRate;
        buffer_->nb_samples = room;
        const int result = av_frame_get_buffer(buffer_.get(), 0);
        if (result < 0) {
            // Dropped so that the next call allocates again rather than writing into a frame with
            // no data.
            buffer_.reset();
            return result;
        }
    }
    // Asks for `room` samples, which the check above keeps within the buffer's nb_samples.
    const int converted = swr_convert(context_.get(), buffer_->extended_data, room, input, inputSamples);
    if (converted < 0)
        return converted;
    // The write falls short only when the FIFO cannot grow, hence ENOMEM.
    if (converted > 0
        && av_audio_fifo_write(fifo, reinterpret_cast<void**>(buffer_->extended_data), converted) < converted)
        return AVERROR(ENOMEM);
    return 0;
}

int AudioResampler::Convert(const AVFrame* frame, AVAudioFifo* fifo)
{
    // Empty frames are ignored entirely, so they never trigger a reconfiguration.
    if (frame->nb_samples <= 0)
        return 0;
    AVChannelLayout layout = LayoutOf(frame);
    // The old context is flushed first, so samples held at the old rate reach the FIFO before the
    // new setup. `layout` then passes to Configure, or is freed if the flush failed.
    if (!SameInput(frame, layout)) {
        int result = Flush(fifo);
        if (result >= 0)
            result = Configure(frame, layout);
        else
            av_channel_layout_uninit(&layout);
        if (result < 0)
            return result;
    } else {
        av_channel_layout_uninit(&layout);
    }
    // The converter only reads its input; the cast only matches swr_convert's parameter type.
    return Drain(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, fifo);
}

int AudioResampler::Flush(AVAudioFifo* fifo)
{
    // Draining with no input empties what the converter holds but keeps the context, so a later
    // Convert continues with the same setup.
    return context_ ? Drain(nullptr, 0, fifo) : 0;
}

} // namespace slidecaster::encoder
