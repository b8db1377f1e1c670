// Converts decoded audio frames of any layout, format and rate into one target format, queued in a FIFO.
#include "modules/encoder/AudioResampler.h"

#include <new>

namespace slidecaster::encoder {
namespace {

// The frame's layout, or the default one for its channel count when the file did not say.
AVChannelLayout LayoutOf(const AVFrame* frame)
{
    AVChannelLayout layout {};
    if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && av_channel_layout_check(&frame->ch_layout))
        av_channel_layout_copy(&layout, &frame->ch_layout);
    else
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    return layout;
}

} // namespace

AudioFifoPtr NewAudioFifo(const AudioFormat& format)
{
    AudioFifoPtr fifo(av_audio_fifo_alloc(format.sampleFormat, format.channels, 4096));
    if (!fifo)
        throw std::bad_alloc();
    return fifo;
}

Status AudioResampler::Configure(const AVFrame* frame)
{
    AVChannelLayout layout = LayoutOf(frame);
    const auto format = static_cast<AVSampleFormat>(frame->format);
    if (context_ && format == inputFormat_ && frame->sample_rate == inputRate_
        && av_channel_layout_compare(&layout, &inputLayout_) == 0) {
        av_channel_layout_uninit(&layout);
        return Status::Ok();
    }
    av_channel_layout_uninit(&inputLayout_);
    inputLayout_ = layout;
    inputFormat_ = format;
    inputRate_ = frame->sample_rate;

    AVChannelLayout outputLayout {};
    av_channel_layout_default(&outputLayout, target_.channels);
    SwrContext* context = nullptr;
    int result = swr_alloc_set_opts2(&context, &outputLayout, target_.sampleFormat, target_.sampleRate,
        &inputLayout_, inputFormat_, inputRate_, 0, nullptr);
    av_channel_layout_uninit(&outputLayout);
    ResamplerPtr fresh(context);
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_CODEC, "preparing the audio resampler", result);
    result = swr_init(fresh.get());
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_CODEC, "preparing the audio resampler", result);
    context_ = std::move(fresh);
    return Status::Ok();
}

Status AudioResampler::Drain(const uint8_t** input, int inputSamples, AVAudioFifo* fifo)
{
    const int room = swr_get_out_samples(context_.get(), inputSamples);
    if (room < 0)
        return FfmpegError(FENWIX_ERROR_CODEC, "resampling audio", room);
    if (room == 0)
        return Status::Ok();
    if (!buffer_ || buffer_->nb_samples < room) {
        buffer_ = NewFrame();
        buffer_->format = target_.sampleFormat;
        av_channel_layout_default(&buffer_->ch_layout, target_.channels);
        buffer_->sample_rate = target_.sampleRate;
        buffer_->nb_samples = room;
        const int result = av_frame_get_buffer(buffer_.get(), 0);
        if (result < 0)
            return FfmpegError(FENWIX_ERROR_MEMORY, "allocating audio", result);
    }
    const int converted = swr_convert(context_.get(), buffer_->extended_data, room, input, inputSamples);
    if (converted < 0)
        return FfmpegError(FENWIX_ERROR_CODEC, "resampling audio", converted);
    if (converted > 0
        && av_audio_fifo_write(fifo, reinterpret_cast<void**>(buffer_->extended_data), converted) < converted)
        return Failure(FENWIX_ERROR_MEMORY, "queueing audio");
    return Status::Ok();
}

Status AudioResampler::Convert(const AVFrame* frame, AVAudioFifo* fifo)
{
    if (frame->nb_samples <= 0)
        return Status::Ok();
    if (context_ && (frame->format != inputFormat_ || frame->sample_rate != inputRate_)) {
        if (Status status = Flush(fifo); !status)
            return status;
    }
    if (Status status = Configure(frame); !status)
        return status;
    return Drain(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, fifo);
}

Status AudioResampler::Flush(AVAudioFifo* fifo)
{
    if (!context_)
        return Status::Ok();
    return Drain(nullptr, 0, fifo);
}

} // namespace slidecaster::encoder
