// Numbers in markup files, written and read the same way whatever the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace slidecaster {

// Like atoi but locale-free and safe: leading blanks, an optional sign, then digits; anything else ends
// the number. No digits gives 0; values beyond the 32-bit range are clamped.
std::int32_t ParseMarkupInt(std::string_view text);
// Decimal text with a point ("29.97", "-1.5e3"), leading blanks allowed; 0 when there is no number.
double ParseMarkupDouble(std::string_view text);

std::string FormatMarkupInt(std::int64_t value);
// Shortest text that reads back to the same double ("2", "29.97"); a point, never a comma.
std::string FormatMarkupDouble(double value);

} // namespace slidecaster
