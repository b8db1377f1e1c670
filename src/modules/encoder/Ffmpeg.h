// FFmpeg's headers for the encoder module and its one error helper; the owners come from ffmpeg_support.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "modules/encoder/FenwixEncoder.h"
#include "modules/ffmpeg/FfmpegPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace slidecaster::encoder {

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
ffmpeg::FramePtr NewFrame();
ffmpeg::PacketPtr NewPacket();

} // namespace slidecaster::encoder
