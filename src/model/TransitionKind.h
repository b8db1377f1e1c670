// Transition kinds: the eighteen ways one picture leads into the next, and the Random placeholder.
#pragma once

#include <string_view>

namespace slidecaster {

// The value indexes the renderer table; Alpha first, the others alphabetical.
enum class TransitionKind {
    Alpha = 0,
    Accordion = 1,
    Blinds = 2,
    Circle = 3,
    Clock = 4,
    CubeFly = 5,
    DiagonalSweep = 6,
    Door = 7,
    Flip = 8,
    Fly = 9,
    Polygon = 10,
    RotateIn = 11,
    Shutter = 12,
    Spin = 13,
    Sweep = 14,
    Twist = 15,
    Wipe = 16,
    Zoom = 17,
    Random = 18,
};

constexpr int kConcreteTransitionKinds = 18;
constexpr int kTransitionKindCount = 19;

constexpr bool IsConcreteTransitionKind(int kind)
{
    return kind >= 0 && kind < kConcreteTransitionKinds;
}

struct TransitionKindInfo {
    std::string_view name; // "Cube fly"
    std::string_view nameAttribute; // "TRANSITION_EFFECT_CUBE_FLY"
    std::string_view paramElement; // "TRANSITION_EFFECT_CUBE_FLY_PARAM"; empty for Random
    std::string_view firstElement; // two-parameter kinds: element of the first slot
    std::string_view secondElement; // two-parameter kinds: element of the second slot
    std::string_view coverFile; // "cubefly.jpg"
    std::string_view dialogCaption; // "Transition Cube Fly Setting"; empty for Random
    int paramCount; // 0 (Random), 1 or 2
    bool secondIsBoolean; // Clock's useSmooth and Wipe's push are stored as one byte
};

// The row of kind 0..18; null outside.
const TransitionKindInfo* FindTransitionKindInfo(int kind);

// Picture lists show kind k as entry k of "Alpha" ... "Zoom", "random".
std::string_view TransitionListName(int kind);

} // namespace slidecaster
