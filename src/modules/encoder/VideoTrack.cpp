// The video being encoded: the encoder set up for the profile and container, frames in, packets out.
#include "modules/encoder/VideoTrack.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

namespace slidecaster::encoder {
namespace {

void TagColours(AVCodecContext* encoder, ColourTags tags)
{
    encoder->color_range = AVCOL_RANGE_MPEG;
    switch (tags) {
    case ColourTags::Bt709:
        encoder->colorspace = AVCOL_SPC_BT709;
        encoder->color_primaries = AVCOL_PRI_BT709;
        encoder->color_trc = AVCOL_TRC_BT709;
        break;
    case ColourTags::Bt601Pal:
        encoder->colorspace = AVCOL_SPC_BT470BG;
        encoder->color_primaries = AVCOL_PRI_BT470BG;
        encoder->color_trc = AVCOL_TRC_SMPTE170M; // BT.601's transfer: the same curve as NTSC's
        break;
    case ColourTags::Bt601Ntsc:
        encoder->colorspace = AVCOL_SPC_SMPTE170M;
        encoder->color_primaries = AVCOL_PRI_SMPTE170M;
        encoder->color_trc = AVCOL_TRC_SMPTE170M;
        break;
    }
}

bool TakesYuv420(const AVCodec* codec)
{
    if (!codec->pix_fmts)
        return true;
    for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
        if (*format == AV_PIX_FMT_YUV420P)
            return true;
    return false;
}

} // namespace

Status VideoTrack::Create(
    const VideoSettings& settings, OutputFile& output, std::unique_ptr<VideoTrack>* track)
{
    std::unique_ptr<VideoTrack> made(new VideoTrack(output));
    const AVCodec* codec = settings.codec;
    const std::string name = codec->name;
    if (!TakesYuv420(codec))
        return Failure(FENWIX_ERROR_CODEC, "the video codec " + name + " does not take yuv420p");
    made->encoder_.reset(avcodec_alloc_context3(codec));
    if (!made->encoder_)
        return Failure(FENWIX_ERROR_MEMORY, "allocating the video encoder");
    AVCodecContext* encoder = made->encoder_.get();
    const AVRational rate { settings.frameRate.num, settings.frameRate.den };
    const double fps = av_q2d(rate);
    encoder->width = settings.width;
    encoder->height = settings.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->framerate = rate;
    encoder->time_base = av_inv_q(rate);
    encoder->bit_rate = settings.bitRate;
    made->sampleAspect_
        = ChooseSampleAspect(settings.container.system, settings.width, settings.height, settings.display);
    encoder->sample_aspect_ratio = AVRational { made->sampleAspect_.num, made->sampleAspect_.den };
    encoder->thread_count = 0; // as many as the machine has
    TagColours(encoder, ChooseColourTags(settings.width, settings.height));
    if (output.NeedsGlobalHeader())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (settings.xvidTag)
        encoder->codec_tag = MKTAG('X', 'V', 'I', 'D');

    const bool mpegVideo = codec->id == AV_CODEC_ID_MPEG1VIDEO || codec->id == AV_CODEC_ID_MPEG2VIDEO;
    if (codec->id == AV_CODEC_ID_H264) {
        // x264 on its own runs one and a half frame threads per core; each holds its frames, and one
        // per core keeps the cores as busy here, where rendering takes its share of them.
        encoder->thread_count = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        av_opt_set(encoder->priv_data, "profile", "high", 0);
        av_opt_set(encoder->priv_data, "preset", "medium", 0);
        // Above Full HD x264's look-ahead holds most of its memory (forty frames of 12 MB at 4K, and as
        // many again in flight): a short one keeps a 4K run within a desktop's means.
        if (static_cast<int64_t>(settings.width) * settings.height > int64_t { 1920 } * 1080) {
            av_opt_set_int(encoder->priv_data, "rc-lookahead", 10, 0);
            av_opt_set(encoder->priv_data, "x264-params", "sync-lookahead=0", 0);
        }
    } else if (mpegVideo) {
        encoder->gop_size = DvdGopSize(settings.frameRate);
        encoder->max_b_frames = 2;
    } else {
        encoder->gop_size = std::max(1, static_cast<int>(std::lround(fps * 2))); // a key frame every 2 s
    }

    switch (settings.container.system) {
    case MpegSystem::Dvd:
        encoder->rc_max_rate = 9800000;
        encoder->rc_buffer_size = 1835008; // 224 KiB, the DVD video buffer
        encoder->bit_rate = std::min<int64_t>(encoder->bit_rate, encoder->rc_max_rate);
        made->packetSize_ = 2048;
        made->muxRate_ = 10080000;
        break;
    case MpegSystem::Svcd:
        encoder->rc_max_rate = 2516000;
        encoder->rc_buffer_size = 1835008;
        encoder->bit_rate = std::min<int64_t>(encoder->bit_rate, encoder->rc_max_rate);
        av_opt_set_int(encoder->priv_data, "scan_offset", 1, 0);
        made->packetSize_ = 2324;
        break;
    case MpegSystem::Vcd:
        encoder->rc_min_rate = encoder->rc_max_rate = encoder->bit_rate; // constant rate
        encoder->rc_buffer_size = 327680; // 40 KiB, the VCD video buffer
        made->packetSize_ = 2324;
        made->muxRate_ = 1411200;
        break;
    default:
        break;
    }

    const int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_CODEC, "opening the video encoder " + name, result);
    if (Status status = output.AddStream(encoder, &made->stream_); !status)
        return status;
    *track = std::move(made);
    return Status::Ok();
}

void VideoTrack::Describe(AVFrame* frame) const
{
    frame->color_range = encoder_->color_range;
    frame->colorspace = encoder_->colorspace;
    frame->color_primaries = encoder_->color_primaries;
    frame->color_trc = encoder_->color_trc;
    frame->sample_aspect_ratio = encoder_->sample_aspect_ratio;
}

AVRational VideoTrack::Duration() const
{
    return av_mul_q(
        AVRational { static_cast<int>(std::min<int64_t>(frames_, INT32_MAX)), 1 }, encoder_->time_base);
}

Status VideoTrack::Drain()
{
    for (;;) {
        const int result = avcodec_receive_packet(encoder_.get(), packet_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return Status::Ok();
        if (result < 0)
            return FfmpegError(FENWIX_ERROR_CODEC, "encoding video", result);
        if (packet_->duration <= 0)
            packet_->duration = 1; // one frame, in the encoder's time base
        if (Status status = output_.Write(packet_.get(), encoder_->time_base, stream_); !status)
            return status;
    }
}

Status VideoTrack::Encode(AVFrame* frame)
{
    if (frame)
        frame->pts = frames_;
    const int result = avcodec_send_frame(encoder_.get(), frame);
    if (result < 0 && !(frame == nullptr && result == AVERROR_EOF))
        return FfmpegError(FENWIX_ERROR_CODEC, frame ? "encoding video" : "ending the video", result);
    if (frame)
        ++frames_;
    return Drain();
}

} // namespace slidecaster::encoder
