// Owners for the FFmpeg objects both modules use: each a std::unique_ptr with the matching free call.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <memory>

namespace slidecaster::ffmpeg {

// avformat_close_input takes the pointer's address and nulls it; here that is the deleter's local
// copy.
struct FormatInputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct IoContextDeleter {
    // The buffer may have been reallocated by avio, so it is freed through the context.
    void operator()(AVIOContext* context) const
    {
        // avio_context_free frees only the context, so the current buffer is released first.
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
// Unlike the other free calls, av_audio_fifo_free takes the pointer itself.
struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct BufferPoolDeleter {
    // Buffers already handed out by the pool stay valid; the pool itself is freed once they all
    // come back.
    void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
};

using FormatInputPtr = std::unique_ptr<AVFormatContext, FormatInputDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;
using BufferPoolPtr = std::unique_ptr<AVBufferPool, BufferPoolDeleter>;

} // namespace slidecaster::ffmpeg
