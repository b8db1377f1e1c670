// Text as a JSON string literal, for the commands' --json output.
#pragma once

#include <string>
#include <string_view>

namespace slidecaster {

std::string JsonString(std::string_view text);

} // namespace slidecaster
