// The per-kind table of parameter captions and ranges: what it offers, and the nearest offered value.
#include "model/TransitionParamTable.h"

#include "model/Random.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace slidecaster;

namespace {

// The captions of a field's choices in the order shown, or "4..10" for a count.
std::string Offered(const TransitionParamField& field)
{
    // A Count field is a range rather than a row of buttons, so it is shown as its bounds. A
    // choice field joins its value=caption pairs with "|" in table order.
    if (field.control == TransitionParamControl::Count)
        return std::to_string(field.minimum) + ".." + std::to_string(field.maximum);
    std::string text;
    for (const TransitionParamChoice& choice : field.choices)
        text += (text.empty() ? "" : "|") + std::to_string(choice.value) + "=" + std::string(choice.caption);
    return text;
}

} // namespace

// The expected table is indexed by kind and has one string per field. For each kind the test
// checks the field count against ParamCount of a new transition of that kind, the offered text of
// every field, and that each field has a label.
TEST(TransitionParamTable, EveryKindOffersItsValuesWithTheirCaptions)
{
    const char* const sideways = "0=Left to right|1=Right to left";
    const char* const fourWays = "0=Left to right|1=Right to left|2=Bottom to up|3=Up to bottom";
    const std::vector<std::vector<std::string>> expected = {
        { "0=Normal|1=Fade to white|2=Fade to black" }, // Alpha
        { sideways }, // Accordion
        { sideways, "4..10" }, // Blinds
        { "0=Small to big|1=Big to small", "1..80" }, // Circle
        { "0=1 Finger|1=2 Fingers|2=4 Fingers", "1=Yes|0=No" }, // Clock
        { "0=Bottom to up|1=Up to bottom|2=Left to right|3=Right to left" }, // Cube fly
        { sideways, "1..80" }, // Diagonal sweep
        { "0=Open door|1=Close Door" }, // Door
        { "0=Vertical|1=Horizontal" }, // Flip
        { "0=Fly in|1=Fly out" }, // Fly
        { "3..9", "0=Fly in|1=Fly out" }, // Polygon
        { "0=Closewise|1=Anti-Closewise" }, // Rotate in
        { "0=Vertical|1=Horizontal", "1..80" }, // Shutter
        { "0=Closewise|1=Anti-Closewise" }, // Spin
        { fourWays, "1..80" }, // Sweep
        { sideways }, // Twist
        { fourWays, "1=Yes|0=No" }, // Wipe
        { "0=Zoom in|1=Zoom out" }, // Zoom
    };
    // The expected table needs a row for each concrete kind, or expected[kind] runs past its end.
    for (int kind = 0; kind < kConcreteTransitionKinds; ++kind) {
        SCOPED_TRACE(kind);
        const auto fields = TransitionParamFields(kind);
        // ASSERT stops this kind before the inner loop can index past the end of either vector
        // when the sizes differ.
        ASSERT_EQ(fields.size(), expected[kind].size());
        EXPECT_EQ(static_cast<int>(fields.size()), NewTransition(kind)->ParamCount());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(Offered(fields[i]), expected[kind][i]);
            EXPECT_FALSE(fields[i].label.empty());
        }
    }
    // The Random kind, a negative kind and kind 19 all give no fields.
    EXPECT_TRUE(TransitionParamFields(static_cast<int>(TransitionKind::Random)).empty());
    EXPECT_TRUE(TransitionParamFields(-1).empty());
    EXPECT_TRUE(TransitionParamFields(19).empty());
}

// For each concrete kind this gathers the default pair and 64 random pairs. Every value must be
// one the table offers, and each pair must already be its own nearest offered pair, so
// NearestOfferedParams leaves valid settings unchanged.
TEST(TransitionParamTable, DefaultAndRandomValuesAreAlwaysOffered)
{
    for (int kind = 0; kind < kConcreteTransitionKinds; ++kind) {
        SCOPED_TRACE(kind);
        const auto fields = TransitionParamFields(kind);
        auto settings = NewTransition(kind);
        std::vector<TransitionParams> values = { settings->DefaultParams() };
        for (std::uint32_t seed = 0; seed < 64; ++seed) {
            // Reseeding the shared generator before each draw makes the 64 random pairs the same
            // on every run.
            SharedRandom().Seed(seed * 7919u);
            values.push_back(settings->RandomParams());
        }
        for (const TransitionParams& params : values) {
            EXPECT_TRUE(IsOfferedValue(fields[0], params.first)) << params.first;
            // Only two-field kinds have a second value to check.
            if (fields.size() > 1)
                EXPECT_TRUE(IsOfferedValue(fields[1], params.second)) << params.second;
            EXPECT_EQ(NearestOfferedParams(kind, params), params);
        }
    }
}

// Out-of-range values go to the nearest end of the field: Alpha 7 becomes 2 and -3 becomes 0, and
// a Blinds count of 3 becomes 4 while 11 becomes 10. Polygon {2, 2} becomes {3, 1}, with the side
// count raised to 3 and the fly choice capped at 1. For Clock {-1, -2}, the -2 is non-zero and so
// reads as 1.
TEST(TransitionParamTable, NearestOfferedValueOfValuesOutsideTheRanges)
{
    struct Case {
        TransitionKind kind;
        TransitionParams stored;
        TransitionParams nearest;
    };
    const Case cases[] = {
        { TransitionKind::Alpha, { 7, 0 }, { 2, 0 } },
        { TransitionKind::Alpha, { -3, 0 }, { 0, 0 } },
        { TransitionKind::Alpha, { 1, 9 },
            { 1, 0 } }, // a one-parameter kind keeps nothing in its second slot
        { TransitionKind::Blinds, { 1, 3 }, { 1, 4 } },
        { TransitionKind::Blinds, { 5, 11 }, { 1, 10 } },
        { TransitionKind::Circle, { 0, 0 }, { 0, 1 } },
        { TransitionKind::Circle, { 0, 500 }, { 0, 80 } },
        { TransitionKind::Clock, { 3, 5 }, { 2, 1 } }, // any non-zero soft edge is on
        { TransitionKind::Clock, { -1, -2 }, { 0, 1 } },
        { TransitionKind::Polygon, { 2, 2 }, { 3, 1 } },
        { TransitionKind::Polygon, { 12, -1 }, { 9, 0 } },
        { TransitionKind::Sweep, { 4, 81 }, { 3, 80 } },
        { TransitionKind::Wipe, { 9, 0 }, { 3, 0 } },
        { TransitionKind::Zoom, { INT32_MIN, 0 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SCOPED_TRACE(c.stored.first);
        EXPECT_EQ(NearestOfferedParams(static_cast<int>(c.kind), c.stored), c.nearest);
    }
    // Random has no fields, so any stored pair comes back as {0, 0}.
    EXPECT_EQ(NearestOfferedParams(static_cast<int>(TransitionKind::Random), { 4, 5 }),
        (TransitionParams { 0, 0 }));
}

TEST(TransitionParamTable, ChoiceRangesHaveNoGaps)
{
    // Clamping into a choice field's range must land on a value some button stores.
    for (int kind = 0; kind < kConcreteTransitionKinds; ++kind) {
        for (const TransitionParamField& field : TransitionParamFields(kind)) {
            SCOPED_TRACE(std::to_string(kind) + " " + std::string(field.label));
            // Each value from two below the field's minimum to two above its maximum is mapped to
            // its nearest offered value, and the result must be offered.
            for (int value = field.minimum - 2; value <= field.maximum + 2; ++value)
                EXPECT_TRUE(IsOfferedValue(field, NearestOfferedValue(field, value))) << value;
        }
    }
}

// DescribeOfferedValues writes choices as "value caption" joined with ", " and counts as "min to
// max". Wipe's boolean field lists 1 before 0, following the table's order.
TEST(TransitionParamTable, DescriptionsForMessages)
{
    const auto blinds = TransitionParamFields(static_cast<int>(TransitionKind::Blinds));
    EXPECT_EQ(DescribeOfferedValues(blinds[0]), "0 Left to right, 1 Right to left");
    EXPECT_EQ(DescribeOfferedValues(blinds[1]), "4 to 10");
    const auto wipe = TransitionParamFields(static_cast<int>(TransitionKind::Wipe));
    EXPECT_EQ(DescribeOfferedValues(wipe[1]), "1 Yes, 0 No");
}
