// Frame-rate texts of the output profiles as rational rates.
#include "output/FrameRateText.h"

#include <numeric>

namespace slidecaster {

// Three NTSC-family texts map straight to their exact 1001-denominator rates; every other text
// goes through the decimal reading below.
std::optional<FrameRate> ParseFrameRate(std::string_view text)
{
    if (text == "29.97")
        return FrameRate(30000, 1001);
    if (text == "23.976")
        return FrameRate(24000, 1001);
    if (text == "59.94")
        return FrameRate(60000, 1001);
    // Each digit is added to num, and each digit after the point multiplies den by ten, so "12.5"
    // builds 125/10, which the gcd below reduces to 25/2.
    std::int64_t num = 0;
    std::int64_t den = 1;
    bool point = false;
    int digits = 0;
    for (const char ch : text) {
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        // A second point, any other character or a tenth digit rejects the text.
        if (ch < '0' || ch > '9' || ++digits > 9)
            return std::nullopt;
        num = num * 10 + (ch - '0');
        if (point)
            den *= 10;
    }
    // Empty text, "." alone and all-zero texts such as "0.0" give nothing.
    if (digits == 0 || num <= 0)
        return std::nullopt;
    const std::int64_t common = std::gcd(num, den);
    return FrameRate(num / common, den / common);
}

} // namespace slidecaster
