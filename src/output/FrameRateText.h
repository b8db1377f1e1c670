// Frame-rate texts of the output profiles ("25", "29.97", ...) as rational rates.
#pragma once

#include "render/RenderTypes.h"

#include <optional>
#include <string_view>

namespace slidecaster {

// "29.97" is 30000/1001, "23.976" 24000/1001, "59.94" 60000/1001; whole numbers and other decimals
// as written ("12.5" is 25/2). Nothing for text that is not a positive decimal number.
std::optional<FrameRate> ParseFrameRate(std::string_view text);

} // namespace slidecaster
