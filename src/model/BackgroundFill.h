// What fills the frame around a picture that does not cover it: the background colour, or the picture
// itself scaled to cover the frame, blurred and darkened.
#pragma once

#include <optional>
#include <string_view>

namespace slidecaster {

enum class BackgroundFill { Colour = 0, Blur = 1 };

// The preference's stored number: 1 is blur, anything else colour.
inline BackgroundFill BackgroundFillFromInt(int value)
{
    return value == 1 ? BackgroundFill::Blur : BackgroundFill::Colour;
}

// The command line's words, "colour" (or "color") and "blur"; nothing for any other text.
inline std::optional<BackgroundFill> ParseBackgroundFill(std::string_view text)
{
    if (text == "colour" || text == "color")
        return BackgroundFill::Colour;
    if (text == "blur")
        return BackgroundFill::Blur;
    return std::nullopt;
}

} // namespace slidecaster
