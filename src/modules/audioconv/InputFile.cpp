// Opening audio sources with libavformat: local files or memory buffers, probing bounded by FFmpeg's limits.
#include "modules/audioconv/InputFile.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/dict.h>
}

namespace slidecaster::audioconv {

namespace {

// Size of the av_malloc'd buffer that the memory AVIOContext fills through ReadMemory.
constexpr int kIoBufferSize = 32 * 1024;

} // namespace

// `file` is null on every failure: it is reset first and only receives the object once its audio
// stream is found.
Result InputFile::Open(const std::string& path, std::unique_ptr<InputFile>& file)
{
    file.reset();
    if (path.empty())
        return Failure(Status::BadArgument, "empty source path");
    // Held locally so that an early return destroys it, closing whatever was opened so far.
    auto input = std::unique_ptr<InputFile>(new InputFile);
    // "file:" in front and a whitelist of just "file": a name like "a:b.mp3" or "http://..." is a
    // local file name, never a protocol.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const std::string url = "file:" + path;
    const int error = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options); // what open left unused
    if (error < 0) // avformat_open_input frees the context on failure
        return FfmpegFailure(Status::CannotOpenSource, "opening " + path, error);
    // Owned from here; before this point, a failed open has already freed the context itself.
    input->format_.reset(context);
    if (Result found = input->FindAudioStream(); !found)
        return found;
    file = std::move(input);
    return {};
}

// The bytes are not copied: Memory only points into `data`, and its read position starts at 0.
Result InputFile::OpenMemory(const uint8_t* data, size_t size, std::unique_ptr<InputFile>& file)
{
    file.reset();
    auto input = std::unique_ptr<InputFile>(new InputFile);
    input->memory_ = std::make_unique<Memory>(Memory { data, size, 0 });
    // The AVIO buffer must come from av_malloc, because libavformat may free or replace it.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return Failure(Status::CannotOpenSource, "out of memory");
    // Read-only (write flag 0, no write callback); each callback receives the Memory block as its
    // opaque pointer.
    AVIOContext* io = avio_alloc_context(buffer, kIoBufferSize, 0, input->memory_.get(),
        &InputFile::ReadMemory, nullptr, &InputFile::SeekMemory);
    if (!io) {
        // The context was not made, so the buffer is still ours to free.
        av_free(buffer);
        return Failure(Status::CannotOpenSource, "out of memory");
    }
    input->io_.reset(io);
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return Failure(Status::CannotOpenSource, "out of memory");
    context->pb = io;
    // Tells libavformat that pb belongs to the caller, so closing the format context leaves io_ to
    // free it.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context, so only io_ and memory_ are left for
    // input's destructor.
    if (int error = avformat_open_input(&context, nullptr, nullptr, nullptr); error < 0)
        return FfmpegFailure(Status::CannotOpenSource, "opening memory input", error);
    input->format_.reset(context);
    if (Result found = input->FindAudioStream(); !found)
        return found;
    file = std::move(input);
    return {};
}

Result InputFile::FindAudioStream()
{
    // Reads ahead into the data to fill in codec parameters that the container header may lack.
    if (int error = avformat_find_stream_info(format_.get(), nullptr); error < 0)
        return FfmpegFailure(Status::CannotOpenSource, "reading stream information", error);
    // No wanted or related stream and no decoder lookup; a negative answer, such as for a file
    // without audio, is an FFmpeg error code and is reported as NoAudio.
    int index = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return FfmpegFailure(Status::NoAudio, "finding an audio stream", index);
    // stream() indexes format_->streams with this, so it is set only once a stream was found.
    streamIndex_ = index;
    return {};
}

Result InputFile::OpenDecoder(ffmpeg::CodecContextPtr& decoder) const
{
    // Left null on every failure.
    decoder.reset();
    const AVCodecParameters* parameters = stream()->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return Failure(
            Status::CannotDecode, std::string("no decoder for ") + avcodec_get_name(parameters->codec_id));
    ffmpeg::CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return Failure(Status::CannotDecode, "out of memory");
    if (int error = avcodec_parameters_to_context(context.get(), parameters); error < 0)
        return FfmpegFailure(Status::CannotDecode, "setting up the decoder", error);
    // Lets the decoder read packet timestamps in the stream's own time base.
    context->pkt_timebase = stream()->time_base;
    if (int error = avcodec_open2(context.get(), codec, nullptr); error < 0)
        return FfmpegFailure(Status::CannotDecode, std::string("opening decoder ") + codec->name, error);
    decoder = std::move(context);
    return {};
}

int InputFile::ReadMemory(void* opaque, uint8_t* buffer, int size)
{
    auto* memory = static_cast<Memory*>(opaque);
    if (size <= 0)
        return 0;
    // position never exceeds size: reads add at most `left`, and SeekMemory keeps targets within
    // 0..size.
    const size_t left = memory->size - memory->position;
    // The end of the data is reported as AVERROR_EOF, not 0.
    if (left == 0)
        return AVERROR_EOF;
    // Example: with size 100 and position 90, a request of 32768 copies 10 bytes, and the next
    // call returns AVERROR_EOF.
    const size_t count = std::min(left, static_cast<size_t>(size));
    std::memcpy(buffer, memory->data + memory->position, count);
    memory->position += count;
    return static_cast<int>(count);
}

int64_t InputFile::SeekMemory(void* opaque, int64_t offset, int whence)
{
    auto* memory = static_cast<Memory*>(opaque);
    const auto size = static_cast<int64_t>(memory->size);
    // AVSEEK_FORCE is only a hint; with it masked off, whence is the plain mode.
    whence &= ~AVSEEK_FORCE;
    if (offset < -size || offset > size) // also keeps the sums below from overflowing
        return AVERROR(EINVAL);
    int64_t target;
    switch (whence) {
    // Reports the total size without moving the position.
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<int64_t>(memory->position) + offset;
        break;
    case SEEK_END:
        // Offsets from the end are negative: size 100 and offset -10 give 90.
        target = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A target equal to size is allowed: it is the end, where the next read returns AVERROR_EOF.
    if (target < 0 || target > size)
        return AVERROR(EINVAL);
    memory->position = static_cast<size_t>(target);
    return target;
}

} // namespace slidecaster::audioconv
