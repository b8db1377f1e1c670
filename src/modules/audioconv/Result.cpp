// Building failure results, with FFmpeg's own text for its error codes.
#include "modules/audioconv/Result.h"

extern "C" {
#include <libavutil/error.h>
}

namespace slidecaster::audioconv {

Result FfmpegFailure(Status status, std::string_view doing, int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    std::string detail(doing);
    detail += ": ";
    detail += text;
    return Result { status, std::move(detail) };
}

Result Failure(Status status, std::string detail)
{
    return Result { status, std::move(detail) };
}

} // namespace slidecaster::audioconv
