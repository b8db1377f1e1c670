// Test helper: reads a video file back with libavformat and decodes it.
#include "modules/encoder/testing/MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

namespace slidecaster::encoder::testing {
namespace {

// Deleters for the unique_ptr aliases below; each FFmpeg free function takes the pointer's address
// and nulls it.
struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// FFmpeg's placeholder names "unknown" and "reserved", and a null name, all become "", so a test
// can check for an empty string.
std::string Name(const char* name)
{
    return name && std::strcmp(name, "unknown") != 0 && std::strcmp(name, "reserved") != 0 ? name : "";
}

Codec OpenDecoder(const AVStream* stream)
{
    // When no decoder is found, Probe still reports the stream's parameters but decodes nothing
    // from it.
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return nullptr;
    Codec context(avcodec_alloc_context3(decoder));
    // If any of the three steps fails, the result is null, and Codec frees the partly set up
    // context.
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0
        || avcodec_open2(context.get(), decoder, nullptr) < 0)
        return nullptr;
    return context;
}

// Returns sample i of one channel as a float of about -1 to 1; planar audio has one plane per
// channel, while packed stereo keeps channel 1 of sample 5 at index 11.
float SampleAt(const AVFrame* frame, int channel, int i)
{
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    const uint8_t* base = planar ? frame->extended_data[channel] : frame->extended_data[0];
    const int index = planar ? i : i * channels + channel;
    // Mapping planar formats to their packed forms lets one switch serve both layouts; any other
    // format reads as silence.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit audio is centred on 128: 0 maps to -1 and 255 maps to about 0.992.
        return (base[index] - 128) / 128.0f;
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(base)[index] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
        return static_cast<float>(reinterpret_cast<const int32_t*>(base)[index] / 2147483648.0);
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(base)[index];
    case AV_SAMPLE_FMT_DBL:
        return static_cast<float>(reinterpret_cast<const double*>(base)[index]);
    default:
        return 0;
    }
}

} // namespace

MediaInfo Probe(const std::string& path, bool keepFrames)
{
    MediaInfo info;
    std::error_code error;
    // With the error_code overload, a missing file yields the all-ones value, which becomes -1
    // here.
    info.fileSize = static_cast<int64_t>(std::filesystem::file_size(path, error));
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        info.error = "cannot open " + path;
        return info;
    }
    // Input takes ownership only after a successful open; a failed avformat_open_input leaves
    // nothing to free.
    Input input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0) {
        info.error = "no stream information in " + path;
        return info;
    }
    info.opened = true;
    info.format = raw->iformat->name;
    // The container's duration is in AV_TIME_BASE units, and 0 stands for unknown.
    info.seconds = raw->duration > 0 ? raw->duration / static_cast<double>(AV_TIME_BASE) : 0;

    // A negative index means the stream is absent, and no packet's stream_index will ever match
    // it.
    const int videoIndex = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    Codec videoDecoder, audioDecoder;
    // Starting at the extremes lets the first timestamp set both bounds; the later end > start
    // test shows whether any timestamp was seen at all.
    int64_t videoStart = std::numeric_limits<int64_t>::max(), videoEnd = std::numeric_limits<int64_t>::min();
    int64_t videoStep = 0; // one frame in the stream's time base
    int64_t lastVideoTime = AV_NOPTS_VALUE;
    if (videoIndex >= 0) {
        const AVStream* stream = raw->streams[videoIndex];
        const AVRational rate
            = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            videoStep = av_rescale_q(1, av_inv_q(rate), stream->time_base);
        const AVCodecParameters* par = stream->codecpar;
        VideoTrackInfo video;
        video.codec = avcodec_get_name(par->codec_id);
        // A tag of 0 means none, which leaves codecTag empty.
        if (par->codec_tag) {
            char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
            av_fourcc_make_string(tag, par->codec_tag);
            video.codecTag = tag;
        }
        video.profile = Name(avcodec_profile_name(par->codec_id, par->profile));
        video.level = par->level;
        video.width = par->width;
        video.height = par->height;
        video.rateNum = stream->avg_frame_rate.num;
        video.rateDen = stream->avg_frame_rate.den;
        video.sarNum = par->sample_aspect_ratio.num;
        video.sarDen = par->sample_aspect_ratio.den;
        video.colorRange = Name(av_color_range_name(par->color_range));
        video.colorSpace = Name(av_color_space_name(par->color_space));
        video.colorPrimaries = Name(av_color_primaries_name(par->color_primaries));
        video.colorTransfer = Name(av_color_transfer_name(par->color_trc));
        // Unspecified values leave their field empty, whatever name FFmpeg has for them.
        if (par->color_range == AVCOL_RANGE_UNSPECIFIED)
            video.colorRange.clear();
        if (par->color_space == AVCOL_SPC_UNSPECIFIED)
            video.colorSpace.clear();
        if (par->color_primaries == AVCOL_PRI_UNSPECIFIED)
            video.colorPrimaries.clear();
        if (par->color_trc == AVCOL_TRC_UNSPECIFIED)
            video.colorTransfer.clear();
        info.video = video;
        // A null decoder here means that only the parameters above are recorded for video.
        videoDecoder = OpenDecoder(stream);
    }
    if (audioIndex >= 0) {
        const AVCodecParameters* par = raw->streams[audioIndex]->codecpar;
        AudioTrackInfo audio;
        audio.codec = avcodec_get_name(par->codec_id);
        audio.sampleRate = par->sample_rate;
        audio.channels = par->ch_layout.nb_channels;
        audio.bitRate = par->bit_rate;
        info.audio = audio;
        audioDecoder = OpenDecoder(raw->streams[audioIndex]);
    }

    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    int64_t audioSamples = 0;
    int64_t audioStart = std::numeric_limits<int64_t>::max(), audioEnd = std::numeric_limits<int64_t>::min();
    // Takes every frame the decoder has ready, reusing one frame and unreferencing it after each.
    auto receive = [&](AVCodecContext* decoder, bool isVideo) {
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            if (isVideo) {
                VideoTrackInfo& video = *info.video;
                // Frames come in display order. MPEG program streams stamp only the first frame that
                // starts in each packet: the others follow the frame before at the stream's rate.
                int64_t time = frame->best_effort_timestamp;
                // Stamps of 0, none and none with a step of 3600 become 0, 3600 and 7200.
                if (time == AV_NOPTS_VALUE && lastVideoTime != AV_NOPTS_VALUE)
                    time = lastVideoTime + videoStep;
                if (time != AV_NOPTS_VALUE) {
                    videoStart = std::min(videoStart, time);
                    // The end lies one frame past the last start, so three frames at a step of
                    // 3600 span 10800 ticks.
                    videoEnd = std::max(videoEnd, time + videoStep);
                    lastVideoTime = time;
                }
                // keyFrames records the display-order index of each key frame.
                if (frame->key_frame)
                    video.keyFrames.push_back(video.decodedFrames);
                ++video.decodedFrames;
                // The pixel format reported is that of the last decoded frame.
                video.pixelFormat = Name(av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format)));
                // Only yuv420p frames are kept, packed without padding in the layout that
                // RegionMean reads; 1920x1080 takes 3110400 bytes.
                if (keepFrames && frame->format == AV_PIX_FMT_YUV420P) {
                    const int w = frame->width, h = frame->height;
                    std::vector<uint8_t> copy(static_cast<size_t>(w) * h * 3 / 2);
                    uint8_t* out = copy.data();
                    for (int plane = 0; plane < 3; ++plane) {
                        const int pw = plane ? w / 2 : w, ph = plane ? h / 2 : h;
                        for (int row = 0; row < ph; ++row, out += pw)
                            std::memcpy(out,
                                frame->data[plane] + static_cast<size_t>(row) * frame->linesize[plane], pw);
                    }
                    video.frames.push_back(std::move(copy));
                }
            } else {
                AudioTrackInfo& audio = *info.audio;
                const int channels = frame->ch_layout.nb_channels;
                for (int i = 0; i < frame->nb_samples; ++i) {
                    float sum = 0;
                    for (int c = 0; c < channels; ++c)
                        sum += SampleAt(frame.get(), c, i);
                    // Channels are averaged down to mono; a frame that reports no channels adds
                    // zeros.
                    audio.mono.push_back(channels ? sum / channels : 0);
                }
                audioSamples += frame->nb_samples;
            }
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == videoIndex) {
            // A packet the decoder refuses is skipped without reading any frames from it.
            if (videoDecoder && avcodec_send_packet(videoDecoder.get(), packet.get()) >= 0)
                receive(videoDecoder.get(), true);
        } else if (packet->stream_index == audioIndex && audioDecoder) {
            if (packet->pts != AV_NOPTS_VALUE) {
                // The audio extent comes from packet timestamps, and a negative start is clamped
                // to 0, so the span is measured from zero.
                audioStart = std::min(audioStart, std::max<int64_t>(packet->pts, 0));
                audioEnd = std::max(audioEnd, packet->pts + std::max<int64_t>(packet->duration, 0));
            }
            if (avcodec_send_packet(audioDecoder.get(), packet.get()) >= 0)
                receive(audioDecoder.get(), false);
        }
        // The packet is unreferenced before av_read_frame reuses it.
        av_packet_unref(packet.get());
    }
    if (videoDecoder) {
        // A null packet puts the decoder into draining, and receive then collects what it still
        // holds.
        avcodec_send_packet(videoDecoder.get(), nullptr);
        receive(videoDecoder.get(), true);
        // The stream span is set only when at least one frame carried or gained a timestamp.
        if (videoEnd > videoStart)
            info.video->seconds = (videoEnd - videoStart) * av_q2d(raw->streams[videoIndex]->time_base);
    }
    if (audioDecoder) {
        avcodec_send_packet(audioDecoder.get(), nullptr);
        receive(audioDecoder.get(), false);
        if (info.audio->sampleRate > 0)
            info.audio->decodedSeconds = audioSamples / static_cast<double>(info.audio->sampleRate);
        if (audioEnd > audioStart)
            info.audio->seconds = (audioEnd - audioStart) * av_q2d(raw->streams[audioIndex]->time_base);
    }
    return info;
}

YuvMean RegionMean(const std::vector<uint8_t>& frame, int width, int height, int x, int y, int w, int h)
{
    YuvMean mean;
    // A frame too small for width by height, or an empty region, returns YuvMean's defaults.
    if (frame.size() < static_cast<size_t>(width) * height * 3 / 2 || w <= 0 || h <= 0)
        return mean;
    const uint8_t* luma = frame.data();
    const uint8_t* cb = luma + static_cast<size_t>(width) * height;
    // The Cr plane follows a Cb plane of (width / 2) * (height / 2) bytes.
    const uint8_t* cr = cb + static_cast<size_t>(width / 2) * (height / 2);
    double sumY = 0, sumU = 0, sumV = 0;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            sumY += luma[static_cast<size_t>(row) * width + col];
            // Each chroma sample covers a 2x2 block of luma, so pixel (5, 3) reads chroma sample
            // (2, 1).
            const size_t c = static_cast<size_t>(row / 2) * (width / 2) + col / 2;
            sumU += cb[c];
            sumV += cr[c];
        }
    // The chroma sums are also divided by the luma pixel count, because chroma is read once per
    // luma pixel.
    const double n = static_cast<double>(w) * h;
    mean.y = sumY / n;
    mean.u = sumU / n;
    mean.v = sumV / n;
    return mean;
}

double Rms(const std::vector<float>& samples, int sampleRate, double from, double to)
{
    // The window from..to is in seconds and converted to sample indices: at 48000 Hz, 1 to 1.5 s
    // covers samples 48000 up to 72000.
    const auto begin = static_cast<size_t>(std::max(0.0, from * sampleRate));
    // The end is clamped to the buffer and negative times become 0; an empty window returns 0.
    const auto end = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to * sampleRate)));
    if (end <= begin)
        return 0;
    double sum = 0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

std::vector<std::string> TopLevelBoxes(const std::string& path)
{
    std::vector<std::string> boxes;
    std::ifstream file(path, std::ios::binary);
    while (file) {
        unsigned char header[16];
        if (!file.read(reinterpret_cast<char*>(header), 8))
            break;
        // Each box header starts with a 32-bit big-endian size that covers the whole box, header
        // included.
        uint64_t size = (uint64_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
        // The four-character type is recorded before the size is checked, so a truncated box still
        // appears in the list.
        boxes.emplace_back(reinterpret_cast<char*>(header + 4), 4);
        uint64_t headerSize = 8;
        // A size of 1 means a 64-bit size follows, making the header 16 bytes long.
        if (size == 1) {
            if (!file.read(reinterpret_cast<char*>(header + 8), 8))
                break;
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | header[i];
            headerSize = 16;
        } else if (size == 0) {
            break; // to the end of the file
        }
        // A size smaller than its own header stops the scan instead of seeking backwards.
        if (size < headerSize)
            break;
        // Skips the box's payload; seeking past the end makes the next read fail, which ends the
        // loop.
        file.seekg(static_cast<std::streamoff>(size - headerSize), std::ios::cur);
    }
    return boxes;
}

} // namespace slidecaster::encoder::testing
