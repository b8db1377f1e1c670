// Resampling and channel mixing to the converter's one output format, with libswresample.
#include "modules/audioconv/Resampler.h"

namespace slidecaster::audioconv {

namespace {
// Run grows `out` by kOutChannels values for each output sample.
constexpr int kOutRate = XTOMP2_SAMPLE_RATE;
constexpr int kOutChannels = XTOMP2_CHANNELS;
} // namespace

Resampler::~Resampler()
{
    // Frees any channel map that inLayout_ owns; swr_ frees itself.
    av_channel_layout_uninit(&inLayout_);
}

Result Resampler::Configure(const AVChannelLayout& frameLayout, int rate, AVSampleFormat format)
{
    if (rate <= 0 || frameLayout.nb_channels <= 0 || format == AV_SAMPLE_FMT_NONE)
        return Failure(Status::EncoderFailed, "decoded audio has no valid format");
    AVChannelLayout layout {};
    // A layout without named channels (e.g. WAV without a channel mask) gets the usual one.
    if (frameLayout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frameLayout.nb_channels);
    else if (int error = av_channel_layout_copy(&layout, &frameLayout); error < 0)
        return FfmpegFailure(Status::EncoderFailed, "copying the channel layout", error);

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO; // non-const: FFmpeg 5.1 takes plain pointers
    SwrContext* raw = nullptr;
    // The output is fixed to packed S16 stereo at 48 kHz; the input is as the frame describes it.
    int error
        = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, kOutRate, &layout, format, rate, 0, nullptr);
    // Owned from here, so every return below frees it.
    SwrPtr swr(raw);
    if (error >= 0 && layout.nb_channels == 1) {
        // Mono plays at full level on both sides, as players do, not at swresample's -3 dB.
        const double both[2] = { 1.0, 1.0 };
        // With one input channel and a stride of 1, both[0] feeds the left output and both[1] the
        // right.
        error = swr_set_matrix(swr.get(), both, 1);
    }
    // Runs after the matrix is set, because swr_init applies a matrix that was set before it.
    if (error >= 0)
        error = swr_init(swr.get());
    // On this path the previous context and input format stay as they were.
    if (error < 0) {
        av_channel_layout_uninit(&layout);
        return FfmpegFailure(Status::EncoderFailed, "setting up the resampler", error);
    }
    swr_ = std::move(swr);
    // Frees the old layout before the new one replaces it.
    av_channel_layout_uninit(&inLayout_);
    inLayout_ = layout;
    inRate_ = rate;
    inFormat_ = format;
    return {};
}

Result Resampler::Convert(const AVFrame& frame, std::vector<int16_t>& out)
{
    // Empty frames neither produce output nor trigger a new setup.
    if (frame.nb_samples <= 0)
        return {};
    const auto format = static_cast<AVSampleFormat>(frame.format);
    // A layout of unspecified order is compared by channel count only, because Configure stored a
    // default layout in its place, which a full compare would never match.
    const bool same = swr_ && frame.sample_rate == inRate_ && format == inFormat_
        && frame.ch_layout.nb_channels == inLayout_.nb_channels
        && (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
            || av_channel_layout_compare(&frame.ch_layout, &inLayout_) == 0);
    if (!same) {
        if (swr_) {
            // Samples still held by the old context are appended before it is replaced.
            if (Result flushed = Flush(out); !flushed)
                return flushed;
        }
        if (Result configured = Configure(frame.ch_layout, frame.sample_rate, format); !configured)
            return configured;
    }
    // extended_data serves planar and packed input alike.
    return Run(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples, out);
}

Result Resampler::Flush(std::vector<int16_t>& out)
{
    if (!swr_)
        return {};
    return Run(nullptr, 0, out);
}

Result Resampler::Run(const uint8_t** input, int inputSamples, std::vector<int16_t>& out)
{
    // An upper bound on the output for this input plus what the context already holds.
    const int room = swr_get_out_samples(swr_.get(), inputSamples);
    if (room < 0)
        return FfmpegFailure(Status::EncoderFailed, "resampling", room);
    if (room == 0)
        return {};
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(room) * kOutChannels);
    // One pointer is enough: packed S16 interleaves both channels in one buffer.
    auto* target = reinterpret_cast<uint8_t*>(out.data() + start);
    const int produced = swr_convert(swr_.get(), &target, room, input, inputSamples);
    if (produced < 0) {
        // On failure `out` is restored to the size it had before the call.
        out.resize(start);
        return FfmpegFailure(Status::EncoderFailed, "resampling", produced);
    }
    // Example: with room 1200 and 1152 samples produced, `out` ends 2304 values longer.
    out.resize(start + static_cast<size_t>(produced) * kOutChannels);
    return {};
}

} // namespace slidecaster::audioconv
