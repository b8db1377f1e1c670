// Fuzzes the audio length measurement on arbitrary bytes, read from memory through a custom AVIOContext.
#include "modules/audioconv/AudioLength.h"

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    // Any count is fine for garbage; a negative one is a fault.
    if (slidecaster::audioconv::MeasureSeconds(data, size) < 0)
        __builtin_trap();
    return 0;
}
