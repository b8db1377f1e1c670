// MP2 encoding with libavcodec's own layer 2 encoder, written as bare frames without header or tag.
#include "modules/audioconv/Mp2Writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace slidecaster::audioconv {

namespace {
constexpr int kFrameSamples = XTOMP2_FRAME_SAMPLES;
// Int16 values in one frame, with both channels interleaved: 1152 * 2 = 2304.
constexpr size_t kFrameValues = size_t { kFrameSamples } * XTOMP2_CHANNELS;
} // namespace

Result Mp2Writer::Create(const std::string& path, std::unique_ptr<Mp2Writer>& writer)
{
    // Left null on every failure; `made` is destroyed on each early return.
    writer.reset();
    if (path.empty())
        return Failure(Status::BadArgument, "empty destination path");
    std::unique_ptr<Mp2Writer> made(new Mp2Writer(path));

    // Looked up by name, so libavcodec's own layer 2 encoder is used.
    const AVCodec* codec = avcodec_find_encoder_by_name("mp2");
    if (!codec)
        return Failure(Status::EncoderFailed, "libavcodec has no mp2 encoder");
    made->encoder_.reset(avcodec_alloc_context3(codec));
    made->frame_.reset(av_frame_alloc());
    made->packet_.reset(av_packet_alloc());
    if (!made->encoder_ || !made->frame_ || !made->packet_)
        return Failure(Status::EncoderFailed, "out of memory");
    AVCodecContext* encoder = made->encoder_.get();
    encoder->sample_fmt = AV_SAMPLE_FMT_S16;
    encoder->sample_rate = XTOMP2_SAMPLE_RATE;
    encoder->bit_rate = XTOMP2_BIT_RATE;
    encoder->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    encoder->time_base = AVRational { 1, XTOMP2_SAMPLE_RATE };
    if (int error = avcodec_open2(encoder, codec, nullptr); error < 0)
        return FfmpegFailure(Status::EncoderFailed, "opening the mp2 encoder", error);
    // EncodeFrame always sends exactly kFrameSamples per channel, and Write cuts the input at that
    // size, so any other frame size is refused.
    if (encoder->frame_size != kFrameSamples)
        return Failure(Status::EncoderFailed, "unexpected mp2 frame size");

    // Opened last, so a failure above never touches the destination; "wb" truncates an existing
    // file.
    made->file_.reset(std::fopen(path.c_str(), "wb"));
    if (!made->file_)
        return Failure(Status::CannotCreateDestination, "creating " + path + ": " + std::strerror(errno));
    writer = std::move(made);
    return {};
}

Mp2Writer::~Mp2Writer()
{
    // A writer whose Create failed before fopen has no file, so it removes nothing.
    if (file_ && !finished_) {
        // The file is closed before it is removed.
        file_.reset();
        RemovePartial();
    }
}

void Mp2Writer::RemovePartial() const
{
    // Only a file we wrote: a destination such as /dev/null or /dev/full is never deleted.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path_, ignored))
        std::filesystem::remove(path_, ignored);
}

Result Mp2Writer::Write(const int16_t* samples, size_t count)
{
    // Counted on entry, even when an encode below then fails.
    samplesIn_ += static_cast<int64_t>(count);
    size_t values = count * XTOMP2_CHANNELS;
    // Values left over from the last call are completed first. Example: with 1000 values pending,
    // 1500 samples (3000 values) give a take of 1304, one frame is encoded, and 1696 values remain
    // for the code below.
    if (!pending_.empty()) {
        const size_t take = std::min(values, kFrameValues - pending_.size());
        pending_.insert(pending_.end(), samples, samples + take);
        samples += take;
        values -= take;
        // All of the input went into pending_, and it is still short of a frame.
        if (pending_.size() < kFrameValues)
            return {};
        if (Result encoded = EncodeFrame(pending_.data()); !encoded)
            return encoded;
        pending_.clear();
    }
    // Whole frames are encoded straight from the caller's buffer, without a copy.
    for (; values >= kFrameValues; values -= kFrameValues, samples += kFrameValues) {
        if (Result encoded = EncodeFrame(samples); !encoded)
            return encoded;
    }
    // Fewer than kFrameValues remain; they wait for the next Write or for Finish.
    pending_.assign(samples, samples + values);
    return {};
}

Result Mp2Writer::Finish()
{
    // Finish releases file_, so a second call lands here.
    if (!file_)
        return Failure(Status::WriteFailed, "writer already closed");
    // The encoder's filter bank delays its output by `initial_padding` samples: that much silence
    // more lets the last notes out instead of cutting them with the final frame.
    size_t tail = static_cast<size_t>(std::max(encoder_->initial_padding, 0)) * XTOMP2_CHANNELS;
    // Example: with 1000 values pending and a tail of 1000, one pass takes all 1000 and tail
    // reaches 0; the frame is then zero-filled from 2000 to 2304 values and encoded. With nothing
    // pending and no tail, no frame is added.
    while (tail > 0 || !pending_.empty()) {
        const size_t take = std::min(tail, kFrameValues - pending_.size());
        tail -= take;
        pending_.resize(pending_.size() + take, 0);
        if (tail == 0)
            pending_.resize(kFrameValues, 0);
        if (pending_.size() < kFrameValues)
            continue;
        if (Result encoded = EncodeFrame(pending_.data()); !encoded)
            return encoded;
        pending_.clear();
    }
    // A null frame puts the encoder into draining, so Drain below returns only at AVERROR_EOF,
    // after the last packets.
    if (int error = avcodec_send_frame(encoder_.get(), nullptr); error < 0)
        return FfmpegFailure(Status::EncoderFailed, "flushing the mp2 encoder", error);
    if (Result drained = Drain(); !drained)
        return drained;
    const bool flushed = std::fflush(file_.get()) == 0;
    // Released so that FileCloser does not close the stream a second time.
    const bool closed = std::fclose(file_.release()) == 0;
    if (!flushed || !closed) {
        // file_ is already null here, so the destructor would not remove the file; it is removed
        // now.
        RemovePartial();
        return Failure(Status::WriteFailed, "closing " + path_ + ": " + std::strerror(errno));
    }
    finished_ = true;
    return {};
}

Result Mp2Writer::EncodeFrame(const int16_t* samples)
{
    AVFrame* frame = frame_.get();
    // The frame's buffer is set up on the first call only and reused for later frames.
    if (!frame->data[0]) {
        frame->format = AV_SAMPLE_FMT_S16;
        frame->nb_samples = kFrameSamples;
        frame->sample_rate = XTOMP2_SAMPLE_RATE;
        if (int error = av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout); error < 0)
            return FfmpegFailure(Status::EncoderFailed, "setting up an audio frame", error);
        if (int error = av_frame_get_buffer(frame, 0); error < 0)
            return FfmpegFailure(Status::EncoderFailed, "allocating an audio frame", error);
    }
    // The encoder may still hold a reference to the previous buffer; this gives the frame a buffer
    // of its own before it is overwritten.
    if (int error = av_frame_make_writable(frame); error < 0)
        return FfmpegFailure(Status::EncoderFailed, "allocating an audio frame", error);
    // S16 is packed, so one plane holds the whole interleaved frame.
    std::memcpy(frame->data[0], samples, kFrameValues * sizeof(int16_t));
    if (int error = avcodec_send_frame(encoder_.get(), frame); error < 0)
        return FfmpegFailure(Status::EncoderFailed, "encoding mp2", error);
    // Packets are written out as soon as the encoder produces them.
    return Drain();
}

Result Mp2Writer::Drain()
{
    for (;;) {
        const int error = avcodec_receive_packet(encoder_.get(), packet_.get());
        // EAGAIN means the encoder wants more input; AVERROR_EOF means it is fully drained after
        // the flush.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return {};
        if (error < 0)
            return FfmpegFailure(Status::EncoderFailed, "encoding mp2", error);
        const size_t size = static_cast<size_t>(packet_->size);
        const bool written = std::fwrite(packet_->data, 1, size, file_.get()) == size;
        // Unreferenced before the check, so packet_ can be reused by the next call.
        av_packet_unref(packet_.get());
        if (!written)
            return Failure(Status::WriteFailed, "writing " + path_ + ": " + std::strerror(errno));
    }
}

} // namespace slidecaster::audioconv
