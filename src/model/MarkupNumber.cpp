// Locale-free number parsing and formatting for markup files.
#include "model/MarkupNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace slidecaster {

std::int32_t ParseMarkupInt(std::string_view text)
{
    std::size_t i = 0;
    // Only space, tab, CR and LF count as blanks.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Growth stops once the value passes INT32_MAX, so the 64-bit sum cannot overflow; the
        // remaining digits are still consumed. "99999999999" stops at 9999999999 and clamps to
        // 2147483647, while "-2147483648" fits exactly.
        if (value <= std::numeric_limits<std::int32_t>::max())
            value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    value = std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value);
}

double ParseMarkupDouble(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    // std::from_chars rejects a leading '+', so it is skipped here; a '-' is left for from_chars
    // to read.
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    // No digits, an out-of-range value and "inf" or "nan" text all give 0; text after the number
    // is ignored.
    if (ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

std::string FormatMarkupInt(std::int64_t value)
{
    // 24 bytes hold the longest int64, which is 20 characters with its sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatMarkupDouble(double value)
{
    char buffer[32];
    // Without a format argument, to_chars writes the shortest text that reads back exactly,
    // independent of locale; 32 bytes exceed the longest such form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace slidecaster
