// Image effect names and the random choice of an effect from its family.
#include "model/ImageEffectKind.h"

#include "model/Random.h"

#include <algorithm>
#include <array>

namespace slidecaster {

// The table is in enum order, so the index is the kind itself, for example 21 gives "random"; a
// kind outside 0..21 yields an empty view instead of reading past the table.
std::string_view ImageEffectName(int kind)
{
    static constexpr std::array<std::string_view, kImageEffectKindCount> names = {
        "pan from left to right",
        "pan from right to left",
        "pan from left-down to right-up",
        "pan from right-up to left-down",
        "pan from left-up to right-down",
        "pan from right-down to left-up",
        "pan from up to down",
        "pan from down to up",
        "zoom center in",
        "zoom left-up in",
        "zoom right-up in",
        "zoom left-down in",
        "zoom right-down in",
        "zoom center out",
        "zoom left-up out",
        "zoom right-up out",
        "zoom left-down out",
        "zoom right-down out",
        "zoom in and rotate",
        "zoom out and rotate",
        "none",
        "random",
    };
    if (kind < 0 || kind >= kImageEffectKindCount)
        return {};
    return names[static_cast<std::size_t>(kind)];
}

int ImageEffectIdFromInitType(int initType)
{
    // Each family is a leading range of the enum, and each quotient is capped at the family's last
    // kind, so a draw never goes past PanDownToUp (7), ZoomRightDownOut (17) or ZoomOutAndRotate
    // (19); a draw of 8190 in family 1 gives 8190 / 4095 = 2, PanLeftDownToRightUp.
    switch (initType) {
    case 0:
        return ToInt(ImageEffectKind::None);
    case 1:
        return std::min(NextRandom() / 4095, ToInt(ImageEffectKind::PanDownToUp));
    case 2:
        return std::min(NextRandom() / 1820, ToInt(ImageEffectKind::ZoomRightDownOut));
    case 3:
        return std::min(NextRandom() / 1638, ToInt(ImageEffectKind::ZoomOutAndRotate));
    // Any other value, including a concrete effect id, is passed through unchanged and unchecked.
    default:
        return initType;
    }
}

} // namespace slidecaster
