// The per-kind table of parameter captions and ranges.
#include "model/TransitionParamTable.h"

#include <algorithm>
#include <array>

namespace slidecaster {
namespace {

using Choice = TransitionParamChoice;
using Field = TransitionParamField;

// Values are listed in display order. ChoiceField takes the range from them and
// NearestOfferedValue clamps into it, so a list with a gap, say 0 and 2, would let a clamped 1
// through.
constexpr Choice kAlphaStyles[] = { { 0, "Normal" }, { 1, "Fade to white" }, { 2, "Fade to black" } };
constexpr Choice kSideways[] = { { 0, "Left to right" }, { 1, "Right to left" } };
constexpr Choice kCircleDirections[] = { { 0, "Small to big" }, { 1, "Big to small" } };
constexpr Choice kFingers[] = { { 0, "1 Finger" }, { 1, "2 Fingers" }, { 2, "4 Fingers" } };
// Booleans list "Yes" first; the value, not the position, is what gets stored.
constexpr Choice kYesNo[] = { { 1, "Yes" }, { 0, "No" } };
constexpr Choice kCubeDirections[]
    = { { 0, "Bottom to up" }, { 1, "Up to bottom" }, { 2, "Left to right" }, { 3, "Right to left" } };
constexpr Choice kDoorMoves[] = { { 0, "Open door" }, { 1, "Close Door" } };
constexpr Choice kAxes[] = { { 0, "Vertical" }, { 1, "Horizontal" } };
constexpr Choice kFlyMoves[] = { { 0, "Fly in" }, { 1, "Fly out" } };
constexpr Choice kTurns[] = { { 0, "Closewise" }, { 1, "Anti-Closewise" } };
constexpr Choice kFourWays[]
    = { { 0, "Left to right" }, { 1, "Right to left" }, { 2, "Bottom to up" }, { 3, "Up to bottom" } };
constexpr Choice kZoomMoves[] = { { 0, "Zoom in" }, { 1, "Zoom out" } };

// Scans every value for the range instead of taking the first and last, so kYesNo, listed 1 then
// 0, still gets 0..1. front() needs a non-empty list.
constexpr Field ChoiceField(std::string_view label, std::span<const Choice> choices, bool boolean = false)
{
    int low = choices.front().value;
    int high = low;
    for (const Choice& choice : choices) {
        low = std::min(low, choice.value);
        high = std::max(high, choice.value);
    }
    return { label, TransitionParamControl::Choice, choices, low, high, boolean };
}

constexpr Field CountField(std::string_view label, int minimum, int maximum)
{
    return { label, TransitionParamControl::Count, {}, minimum, maximum, false };
}

// Shared by Circle, Diagonal sweep, Shutter and Sweep as their second slot.
constexpr Field kSoftEdge = CountField("Soft edge width", 1, 80);

struct KindFields {
    int count;
    std::array<Field, 2> fields;
};

// The array must hold two fields, so the one field fills both; count 1 keeps the copy out of the
// span TransitionParamFields returns.
constexpr KindFields One(Field field)
{
    return { 1, { field, field } };
}
constexpr KindFields Two(Field first, Field second)
{
    return { 2, { first, second } };
}

// Indexed by kind value, so the rows follow the TransitionKind order and Random has no row.
// Polygon alone puts a count in its first slot, matching PolygonSettings' sides then direction.
constexpr std::array<KindFields, kConcreteTransitionKinds> kTable = { {
    One(ChoiceField("Style", kAlphaStyles)), // Alpha
    One(ChoiceField("Direction", kSideways)), // Accordion
    Two(ChoiceField("Direction", kSideways), CountField("Strips", 4, 10)), // Blinds
    Two(ChoiceField("Direction", kCircleDirections), kSoftEdge), // Circle
    Two(ChoiceField("Fingers", kFingers), ChoiceField("Soft edge", kYesNo, true)), // Clock
    One(ChoiceField("Direction", kCubeDirections)), // Cube fly
    Two(ChoiceField("Direction", kSideways), kSoftEdge), // Diagonal sweep
    One(ChoiceField("Door", kDoorMoves)), // Door
    One(ChoiceField("Direction", kAxes)), // Flip
    One(ChoiceField("Movement", kFlyMoves)), // Fly
    Two(CountField("Sides", 3, 9), ChoiceField("Movement", kFlyMoves)), // Polygon
    One(ChoiceField("Rotation", kTurns)), // Rotate in
    Two(ChoiceField("Direction", kAxes), kSoftEdge), // Shutter
    One(ChoiceField("Rotation", kTurns)), // Spin
    Two(ChoiceField("Direction", kFourWays), kSoftEdge), // Sweep
    One(ChoiceField("Direction", kSideways)), // Twist
    Two(ChoiceField("Direction", kFourWays), ChoiceField("Push", kYesNo, true)), // Wipe
    One(ChoiceField("Zoom", kZoomMoves)), // Zoom
} };

} // namespace

// Random (18), negative values and larger values give an empty span, so callers loop over nothing.
std::span<const TransitionParamField> TransitionParamFields(int kind)
{
    if (!IsConcreteTransitionKind(kind))
        return {};
    const KindFields& row = kTable[static_cast<std::size_t>(kind)];
    // The span covers only row.count fields, one or two, and points into the static table, so it
    // outlives the call.
    return std::span<const TransitionParamField>(row.fields.data(), static_cast<std::size_t>(row.count));
}

bool IsOfferedValue(const TransitionParamField& field, int value)
{
    // Both bounds are inclusive: for Strips, 4 and 10 are offered and 11 is not.
    if (field.control == TransitionParamControl::Count)
        return value >= field.minimum && value <= field.maximum;
    return std::any_of(field.choices.begin(), field.choices.end(),
        [value](const TransitionParamChoice& choice) { return choice.value == value; });
}

int NearestOfferedValue(const TransitionParamField& field, int value)
{
    // Any non-zero value, 5 or -3 alike, maps to 1, so a boolean field always gets 0 or 1.
    if (field.boolean)
        return value != 0 ? 1 : 0;
    // Every choice list covers its range without gaps, so clamping lands on an offered value.
    return std::clamp(value, field.minimum, field.maximum);
}

// Works slot by slot over the kind's fields. Blinds {3, 12} becomes {1, 10}, since direction
// clamps into 0..1 and strips into 4..10. For Random or an unknown kind, both slots stay 0.
TransitionParams NearestOfferedParams(int kind, TransitionParams params)
{
    const std::span<const TransitionParamField> fields = TransitionParamFields(kind);
    TransitionParams nearest;
    if (fields.size() > 0)
        nearest.first = NearestOfferedValue(fields[0], params.first);
    if (fields.size() > 1)
        nearest.second = NearestOfferedValue(fields[1], params.second);
    return nearest;
}

std::string DescribeOfferedValues(const TransitionParamField& field)
{
    if (field.control == TransitionParamControl::Count)
        return std::to_string(field.minimum) + " to " + std::to_string(field.maximum);
    std::string text;
    // Choices appear in display order, value then caption, so Clock's soft edge gives "1 Yes, 0
    // No".
    for (const TransitionParamChoice& choice : field.choices) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(choice.value) + " ";
        text += choice.caption;
    }
    return text;
}

} // namespace slidecaster
