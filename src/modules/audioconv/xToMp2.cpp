// The module's C entry points: the only symbols libxToMp2.so exports. No exception leaves them.
#include "modules/audioconv/xToMp2.h"

#include "modules/audioconv/AudioConverter.h"
#include "modules/audioconv/AudioLength.h"

#include <exception>

extern "C" {
#include <libavutil/log.h>
}

using namespace slidecaster::audioconv;

int xToMp2(const char* sourcePath, const char* destinationPath, const XToMp2Cancel* cancel)
{
    if (!sourcePath || !destinationPath)
        return XTOMP2_BAD_ARGUMENT;
    try {
        Result result = ConvertToMp2(sourcePath, destinationPath, cancel);
        if (!result && result.status != Status::Cancelled)
            av_log(nullptr, AV_LOG_ERROR, "xToMp2: %s -> %s: %s\n", sourcePath, destinationPath,
                result.detail.c_str());
        return result.code();
    } catch (const std::exception&) { // out of memory in our own containers
        return XTOMP2_ENCODER_FAILED;
    }
}

int GetFileTimeLength(const char* path)
{
    if (!path)
        return 0;
    try {
        return MeasureSeconds(path);
    } catch (const std::exception&) {
        return 0;
    }
}
