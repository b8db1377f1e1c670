// The video file being written: the muxer, its streams and the file on disk.
#include "modules/encoder/OutputFile.h"

#include <filesystem>
#include <system_error>

namespace slidecaster::encoder {

Status OutputFile::Create(
    const std::string& path, const std::string& muxer, std::unique_ptr<OutputFile>* file)
{
    // A muxer named explicitly takes precedence over the guess from the path's extension.
    const AVOutputFormat* format = muxer.empty() ? av_guess_format(nullptr, path.c_str(), nullptr)
                                                 : av_guess_format(muxer.c_str(), nullptr, nullptr);
    if (!format)
        return Failure(FENWIX_ERROR_CONTAINER, "no container for the output file " + path);
    AVFormatContext* context = nullptr;
    // Always a local file: "file:" keeps a name such as "rtmp://..." from reaching the network, and the
    // whitelist covers the muxer's own reopening (faststart).
    const std::string url = "file:" + path;
    // The context's url keeps the "file:" prefix; Open() later opens context_->url, not path_.
    const int result = avformat_alloc_output_context2(&context, format, nullptr, url.c_str());
    if (result < 0 || !context)
        return FfmpegError(
            FENWIX_ERROR_CONTAINER, "preparing the container " + std::string(format->name), result);
    // From here the OutputFile owns the context, so the destructor frees it; *file holds the
    // object even when the next step fails.
    file->reset(new OutputFile(path, context));
    const int allowed = av_opt_set(context, "protocol_whitelist", "file", 0);
    if (allowed < 0)
        return FfmpegError(
            FENWIX_ERROR_CONTAINER, "preparing the container " + std::string(format->name), allowed);
    return Status::Ok();
}

OutputFile::~OutputFile()
{
    CloseQuietly();
    avformat_free_context(context_);
}

void OutputFile::CloseQuietly()
{
    // Muxers flagged AVFMT_NOFILE never had pb opened here, so pb is closed only when this class
    // opened it; avio_closep nulls pb, so repeated calls do nothing.
    if (context_->pb && !(context_->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context_->pb);
}

Status OutputFile::AddStream(const AVCodecContext* encoder, AVStream** stream)
{
    AVStream* added = avformat_new_stream(context_, nullptr);
    if (!added)
        return Failure(FENWIX_ERROR_MEMORY, "adding a stream to the container");
    const int result = avcodec_parameters_from_context(added->codecpar, encoder);
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_CODEC, "describing the stream", result);
    // This is only the starting time base, because avformat_write_header may change it; Write()
    // therefore rescales every packet.
    added->time_base = encoder->time_base;
    if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
        added->avg_frame_rate = encoder->framerate;
        added->r_frame_rate = encoder->framerate;
        added->sample_aspect_ratio = encoder->sample_aspect_ratio;
    }
    *stream = added;
    return Status::Ok();
}

Status OutputFile::Open(AVDictionary** options, int packetSize)
{
    // A packetSize of zero or less leaves the muxer's own packet size.
    if (packetSize > 0)
        context_->packet_size = static_cast<unsigned>(packetSize);
    if (!(context_->oformat->flags & AVFMT_NOFILE)) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        // The protocol whitelist passed to avio_open2 limits this open to the file protocol.
        const int result = avio_open2(&context_->pb, context_->url, AVIO_FLAG_WRITE, nullptr, &options);
        av_dict_free(&options);
        if (result < 0)
            return FfmpegError(FENWIX_ERROR_OUTPUT, "opening the output file " + path_, result);
        // Set only after the file exists, so Abandon() never removes a file that this object did
        // not create.
        created_ = true;
    }
    const int result = avformat_write_header(context_, options);
    if (result < 0) {
        // The status is built before Abandon(), and Abandon() then removes the half-written file.
        Status status = FfmpegError(FENWIX_ERROR_OUTPUT, "writing the header of " + path_, result);
        Abandon();
        return status;
    }
    return Status::Ok();
}

Status OutputFile::Write(AVPacket* packet, AVRational encoderTimeBase, AVStream* stream)
{
    // Timestamps are converted from encoder ticks to stream ticks: from 1/25 to 1/90000, pts 3
    // becomes 10800.
    av_packet_rescale_ts(packet, encoderTimeBase, stream->time_base);
    packet->stream_index = stream->index;
    // The lock is taken after rescaling, so only the shared muxer call is serialised between the
    // video and audio threads.
    std::lock_guard lock(writing_);
    const int result = av_interleaved_write_frame(context_, packet);
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_OUTPUT, "writing " + path_, result);
    // Besides the return value, the buffered writer's recorded error is checked, which is where
    // failures such as a full disk appear.
    if (context_->pb && context_->pb->error < 0)
        return FfmpegError(FENWIX_ERROR_OUTPUT, "writing " + path_, context_->pb->error);
    return Status::Ok();
}

Status OutputFile::Finish()
{
    // The trailer is written first, which also flushes the packets the interleaver still holds.
    int result = av_write_trailer(context_);
    if (result < 0)
        return FfmpegError(FENWIX_ERROR_OUTPUT, "writing the trailer of " + path_, result);
    if (context_->pb && !(context_->oformat->flags & AVFMT_NOFILE)) {
        avio_flush(context_->pb);
        if (context_->pb->error < 0)
            return FfmpegError(FENWIX_ERROR_OUTPUT, "writing " + path_, context_->pb->error);
        // avio_closep nulls pb, so the destructor's CloseQuietly() has nothing left to close.
        result = avio_closep(&context_->pb);
        if (result < 0)
            return FfmpegError(FENWIX_ERROR_OUTPUT, "closing " + path_, result);
    }
    return Status::Ok();
}

void OutputFile::Abandon()
{
    CloseQuietly();
    // A path that Open() never created, for instance when avio_open2 failed, is left untouched.
    if (!created_)
        return;
    created_ = false;
    // The error_code overloads report failures without throwing, and those failures are ignored;
    // is_regular_file is false for devices and folders, so those are never removed.
    std::error_code error;
    if (std::filesystem::is_regular_file(path_, error))
        std::filesystem::remove(path_, error);
}

} // namespace slidecaster::encoder
