// The encoder module's FFmpeg error helper and allocations.
#include "modules/encoder/Ffmpeg.h"

#include <new>

namespace slidecaster::encoder {

Status FfmpegError(int32_t code, std::string_view doing, int averror)
{
    // Zero-filled and sized by AV_ERROR_MAX_STRING_SIZE, the buffer that av_strerror fills with a
    // terminated description of averror.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return Status { code, std::string(doing) + ": " + text };
}

Status Failure(int32_t code, std::string message)
{
    return Status { code, std::move(message) };
}

ffmpeg::FramePtr NewFrame()
{
    ffmpeg::FramePtr frame(av_frame_alloc());
    // A failed allocation becomes std::bad_alloc, so callers never receive a null frame.
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

ffmpeg::PacketPtr NewPacket()
{
    ffmpeg::PacketPtr packet(av_packet_alloc());
    // As with NewFrame, a null packet is never returned: failure throws std::bad_alloc.
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

} // namespace slidecaster::encoder
