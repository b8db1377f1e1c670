// The converter's result: the module's status code and what went wrong, in words.
#pragma once

#include "modules/audioconv/xToMp2.h"

#include <string>
#include <string_view>

namespace slidecaster::audioconv {

enum class Status {
    Ok = XTOMP2_OK,
    Cancelled = XTOMP2_CANCELLED,
    BadArgument = XTOMP2_BAD_ARGUMENT,
    CannotOpenSource = XTOMP2_CANNOT_OPEN_SOURCE,
    NoAudio = XTOMP2_NO_AUDIO,
    CannotDecode = XTOMP2_CANNOT_DECODE,
    CannotCreateDestination = XTOMP2_CANNOT_CREATE_DESTINATION,
    EncoderFailed = XTOMP2_ENCODER_FAILED,
    WriteFailed = XTOMP2_WRITE_FAILED,
};

struct [[nodiscard]] Result {
    Status status = Status::Ok;
    std::string detail;

    explicit operator bool() const { return status == Status::Ok; }
    int code() const { return static_cast<int>(status); }
};

// The one FFmpeg error helper: "<doing>: <av_strerror text>" under the given status.
Result FfmpegFailure(Status status, std::string_view doing, int averror);
Result Failure(Status status, std::string detail);

} // namespace slidecaster::audioconv
