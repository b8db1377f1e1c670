// The table of transition kinds: names, file keys, covers and dialog captions.
#include "model/TransitionKind.h"

#include <array>

namespace slidecaster {
namespace {

// Row k describes TransitionKind k, so the rows must stay in enum order; moving one would pair a
// kind with another kind's attribute names, cover and caption. One-parameter rows leave both slot
// elements empty. The Random row also leaves its parameter element and caption empty and has a
// parameter count of 0. Only the Clock and Wipe rows mark their second slot as boolean.
constexpr std::array<TransitionKindInfo, kTransitionKindCount> kKinds = { {
    { "Alpha", "TRANSITION_EFFECT_ALPHA", "TRANSITION_EFFECT_ALPHA_PARAM", "", "", "alpha.jpg",
        "Transition Alpha Setting", 1, false },
    { "Accordion", "TRANSITION_EFFECT_ACCORDION", "TRANSITION_EFFECT_ACCORDION_PARAM", "", "",
        "accordion.jpg", "Transition Accordion Setting", 1, false },
    { "Blinds", "TRANSITION_EFFECT_BLIND", "TRANSITION_EFFECT_BLIND_PARAM",
        "TRANSITION_EFFECT_BLIND_PARAM_DIRECTION", "TRANSITION_EFFECT_BLIND_WINDOW_NUMBER", "blinds.jpg",
        "Transition Blinds Setting", 2, false },
    { "Circle", "TRANSITION_EFFECT_CIRCLE", "TRANSITION_EFFECT_CIRCLE_PARAM",
        "TRANSITION_EFFECT_CIRCLE_PARAM_DIRECTION", "TRANSITION_EFFECT_CIRCLE_WIDTH", "circle.jpg",
        "Transition Circle Setting", 2, false },
    { "Clock", "TRANSITION_EFFECT_CLOCK", "TRANSITION_EFFECT_CLOCK_PARAM",
        "TRANSITION_EFFECT_CLOCK_FINGER_NUMBER", "TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH", "clock.jpg",
        "Transition Clock Setting", 2, true },
    { "Cube fly", "TRANSITION_EFFECT_CUBE_FLY", "TRANSITION_EFFECT_CUBE_FLY_PARAM", "", "", "cubefly.jpg",
        "Transition Cube Fly Setting", 1, false },
    { "Diagonal sweep", "TRANSITION_EFFECT_DIAGONAL_SWEEP", "TRANSITION_EFFECT_DIAGONAL_SWEEP_PARAM",
        "TRANSITION_EFFECT_DIAGONAL_SWEEP_DIRECTION", "TRANSITION_EFFECT_DIAGONAL_SWEEP_PARAM_WIDTH",
        "diagonalsweep.jpg", "Transition Diagonal Sweep Setting", 2, false },
    { "Door", "TRANSITION_EFFECT_DOOR", "TRANSITION_EFFECT_DOOR_PARAM", "", "", "door.jpg",
        "Transition Door Setting", 1, false },
    { "Flip", "TRANSITION_EFFECT_FLIP", "TRANSITION_EFFECT_FLIP_PARAM", "", "", "flip.jpg",
        "Transition Flip Setting", 1, false },
    { "Fly", "TRANSITION_EFFECT_FLY", "TRANSITION_EFFECT_FLY_PARAM", "", "", "fly.jpg",
        "Transition Fly Setting", 1, false },
    { "Polygon", "TRANSITION_EFFECT_POLYGON", "TRANSITION_EFFECT_POLYGON_PARAM",
        "TRANSITION_EFFECT_POLYGON_PARAM_NUMBER", "TRANSITION_EFFECT_POLYGON_DIRECTION", "polygon.jpg",
        "Transition Polygon Setting", 2, false },
    { "Rotate in", "TRANSITION_EFFECT_ROTATE_IN", "TRANSITION_EFFECT_ROTATE_IN_PARAM", "", "", "rotatein.jpg",
        "Transition Rotate Setting", 1, false },
    { "Shutter", "TRANSITION_EFFECT_SHUTTER", "TRANSITION_EFFECT_SHUTTER_PARAM",
        "TRANSITION_EFFECT_SHUTTER_DIRECTION", "TRANSITION_EFFECT_SHUTTER_PARAM_WIDTH", "shutter.jpg",
        "Transition Shutter Setting", 2, false },
    // Spin's parameter element bears the same name as its NAME value.
    { "Spin", "TRANSITION_EFFECT_SPIN", "TRANSITION_EFFECT_SPIN", "", "", "spin.jpg",
        "Transition Spin Setting", 1, false },
    { "Sweep", "TRANSITION_EFFECT_SWEEP", "TRANSITION_EFFECT_SWEEP_PARAM",
        "TRANSITION_EFFECT_SWEEP_DIRECTION", "TRANSITION_EFFECT_SWEEP_PARAM_WIDTH", "sweep.jpg",
        "Transition Sweep Setting", 2, false },
    { "Twist", "TRANSITION_EFFECT_TWIST", "TRANSITION_EFFECT_TWIST_PARAM", "", "", "twist.jpg",
        "Transition Twist Setting", 1, false },
    { "Wipe", "TRANSITION_EFFECT_WIPE", "TRANSITION_EFFECT_WIPE_PARAM", "TRANSITION_EFFECT_WIPE_DIRECTION",
        "TRANSITION_EFFECT_WIPE_PARAM_PUSH", "wipe.jpg", "Transition Wipe Setting", 2, true },
    { "Zoom", "TRANSITION_EFFECT_ZOOM", "TRANSITION_EFFECT_ZOOM_PARAM", "", "", "zoom.jpg",
        "Transition Zoom Setting", 1, false },
    { "Random", "TRANSITION_EFFECT_RANDOM", "", "", "", "random.jpg", "", 0, false },
} };

} // namespace

// Returns a pointer into the constant table, valid for the whole run;
// TransitionSettings::ParamCount treats a null result as zero parameters.
const TransitionKindInfo* FindTransitionKindInfo(int kind)
{
    // Both ends are checked, so -1 or 19 gives null rather than reading past the table.
    if (kind < 0 || kind >= kTransitionKindCount)
        return nullptr;
    // The int was range-checked above, so the cast to size_t cannot wrap a negative value.
    return &kKinds[static_cast<std::size_t>(kind)];
}

// The text comes from a string literal or the constant table, so the view stays valid after the
// call.
std::string_view TransitionListName(int kind)
{
    // Random is tested before the table lookup because its list text is lowercase, while its table
    // name is "Random".
    if (kind == static_cast<int>(TransitionKind::Random))
        return "random";
    const TransitionKindInfo* info = FindTransitionKindInfo(kind);
    // An unknown kind, such as 25, gives an empty view, so callers can show the result without a
    // check.
    return info ? info->name : std::string_view {};
}

} // namespace slidecaster
