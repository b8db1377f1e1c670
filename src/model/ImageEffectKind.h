// Image effects: the pans, zooms and rotations a picture makes while it is shown.
#pragma once

#include <string_view>

namespace slidecaster {

// Stored as the picture's effectId; 0..19 move, 20 is still, 21 is resolved to a concrete kind.
enum class ImageEffectKind {
    PanLeftToRight = 0,
    PanRightToLeft = 1,
    PanLeftDownToRightUp = 2,
    PanRightUpToLeftDown = 3,
    PanLeftUpToRightDown = 4,
    PanRightDownToLeftUp = 5,
    PanUpToDown = 6,
    PanDownToUp = 7,
    ZoomCenterIn = 8,
    ZoomLeftUpIn = 9,
    ZoomRightUpIn = 10,
    ZoomLeftDownIn = 11,
    ZoomRightDownIn = 12,
    ZoomCenterOut = 13,
    ZoomLeftUpOut = 14,
    ZoomRightUpOut = 15,
    ZoomLeftDownOut = 16,
    ZoomRightDownOut = 17,
    ZoomInAndRotate = 18,
    ZoomOutAndRotate = 19,
    None = 20,
    Random = 21,
};

constexpr int kImageEffectKindCount = 22;

constexpr int ToInt(ImageEffectKind kind)
{
    return static_cast<int>(kind);
}

// True for the kinds a picture can be drawn with (0..20); false for Random and anything outside.
constexpr bool IsDrawableImageEffect(int kind)
{
    return kind >= 0 && kind <= ToInt(ImageEffectKind::None);
}

// The kind's name as lists show it; "" outside 0..21.
std::string_view ImageEffectName(int kind);

// The family a random effect is drawn from (the stored initType): 0 none, 1 pan, 2 pan/zoom,
// 3 pan/zoom/rotate; any other value is returned as the effect id itself.
int ImageEffectIdFromInitType(int initType);

} // namespace slidecaster
