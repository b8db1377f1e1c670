// Converting any audio file FFmpeg reads to the module's MP2 format, watching a cancel check.
#pragma once

#include "modules/audioconv/Result.h"
#include "modules/audioconv/xToMp2.h"

#include <string>

namespace slidecaster::audioconv {

// Samples at 48 kHz between two looks at the cancel check: a quarter of a second of audio.
inline constexpr int kCancelCheckSamples = XTOMP2_SAMPLE_RATE / 4;

// On any result but Ok, no destination file is left. `cancel` may be null.
[[nodiscard]] Result ConvertToMp2(
    const std::string& source, const std::string& destination, const XToMp2Cancel* cancel);

} // namespace slidecaster::audioconv
