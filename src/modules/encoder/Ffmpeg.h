// FFmpeg's headers for the encoder module, the owning pointers for its objects and the one error helper.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "modules/encoder/FenwixEncoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace slidecaster::encoder {

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct InputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct BufferPoolDeleter {
    void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;
using BufferPoolPtr = std::unique_ptr<AVBufferPool, BufferPoolDeleter>;

// The outcome of a step: FENWIX_OK, or a module result code with what went wrong.
struct [[nodiscard]] Status {
    int32_t code = FENWIX_OK;
    std::string message;

    bool ok() const { return code == FENWIX_OK; }
    explicit operator bool() const { return ok(); }
    static Status Ok() { return {}; }
};

// The one error helper: `code` with "what we were doing: av_strerror's text" as its message.
Status FfmpegError(int32_t code, std::string_view doing, int averror);

// A failure that FFmpeg did not report through an error number.
Status Failure(int32_t code, std::string message);

// Allocations that cannot fail quietly: the frame and packet every step needs.
FramePtr NewFrame();
PacketPtr NewPacket();

} // namespace slidecaster::encoder
