// The eighteen transition settings dialogs, driven through their accessible names: what they show,
// what OK stores, "Random" and "Default", values outside the offered ranges, Cancel.
#include "app/TransitionSettingsDialog.h"
#include "model/Random.h"
#include "support/DialogDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// What a group of the dialog shows: the caption of its checked radio button or its list's text.
QString Shown(QWidget* dialog, const char* group)
{
    // A missing group or a group with no checked button gives a placeholder that never equals a
    // caption, so the caller's EXPECT_EQ reports it.
    auto* box = FindByName<QGroupBox>(dialog, group);
    if (!box)
        return "<no group>";
    // A group holding a list reports the list's text and ignores any radio buttons.
    if (auto* list = box->findChild<QComboBox*>())
        return list->currentText();
    for (auto* button : box->findChildren<QRadioButton*>()) {
        if (button->isChecked())
            return button->accessibleName();
    }
    return "<none>";
}

// Picks a value in a group: clicks the radio button of that caption, or chooses that list entry.
void Choose(QWidget* dialog, const char* group, const QString& value)
{
    auto* box = FindByName<QGroupBox>(dialog, group);
    // ASSERT returns from Choose only, and the caller goes on with the next group.
    ASSERT_TRUE(box) << group;
    if (auto* list = box->findChild<QComboBox*>()) {
        // findText gives -1 for a value the list doesn't offer.
        const int index = list->findText(value);
        ASSERT_GE(index, 0) << value.toStdString();
        list->setCurrentIndex(index);
        return;
    }
    // The search covers only this group, so the same caption in two groups can't be confused.
    auto* button = FindByName<QRadioButton>(box, value);
    ASSERT_TRUE(button) << value.toStdString();
    button->click();
}

// One option group: its accessible name, the caption shown for the case's stored values and the
// caption the test picks.
struct Group {
    const char* name;
    const char* stored; // what the dialog shows for the stored values
    const char* chosen; // what the test picks
};

// One transition kind: its params are a pair of numbers, and its groups are worked through in
// order.
struct KindCase {
    TransitionKind kind;
    const char* caption;
    TransitionParams stored;
    std::vector<Group> groups;
    TransitionParams expected; // what OK stores after the picks
};

const std::vector<KindCase>& Cases()
{
    // Built once, on the first call. Lists show the number itself: Strips shows 6, and picking 10
    // stores 10. Radio groups map a caption to a number: Alpha shows Fade to black for 2 and
    // stores 1 for Fade to white.
    static const std::vector<KindCase> cases = {
        { TransitionKind::Alpha, "Transition Alpha Setting", { 2, 0 },
            { { "Style", "Fade to black", "Fade to white" } }, { 1, 0 } },
        { TransitionKind::Accordion, "Transition Accordion Setting", { 1, 0 },
            { { "Direction", "Right to left", "Left to right" } }, { 0, 0 } },
        { TransitionKind::Blinds, "Transition Blinds Setting", { 1, 6 },
            { { "Direction", "Right to left", "Left to right" }, { "Strips", "6", "10" } }, { 0, 10 } },
        { TransitionKind::Circle, "Transition Circle Setting", { 0, 17 },
            { { "Direction", "Small to big", "Big to small" }, { "Soft edge width", "17", "80" } },
            { 1, 80 } },
        { TransitionKind::Clock, "Transition Clock Setting", { 0, 0 },
            { { "Fingers", "1 Finger", "2 Fingers" }, { "Soft edge", "No", "Yes" } }, { 1, 1 } },
        { TransitionKind::CubeFly, "Transition Cube Fly Setting", { 3, 0 },
            { { "Direction", "Right to left", "Up to bottom" } }, { 1, 0 } },
        { TransitionKind::DiagonalSweep, "Transition Diagonal Sweep Setting", { 1, 1 },
            { { "Direction", "Right to left", "Left to right" }, { "Soft edge width", "1", "33" } },
            { 0, 33 } },
        { TransitionKind::Door, "Transition Door Setting", { 0, 0 },
            { { "Door", "Open door", "Close Door" } }, { 1, 0 } },
        { TransitionKind::Flip, "Transition Flip Setting", { 1, 0 },
            { { "Direction", "Horizontal", "Vertical" } }, { 0, 0 } },
        { TransitionKind::Fly, "Transition Fly Setting", { 0, 0 }, { { "Movement", "Fly in", "Fly out" } },
            { 1, 0 } },
        { TransitionKind::Polygon, "Transition Polygon Setting", { 3, 1 },
            { { "Sides", "3", "9" }, { "Movement", "Fly out", "Fly in" } }, { 9, 0 } },
        { TransitionKind::RotateIn, "Transition Rotate Setting", { 1, 0 },
            { { "Rotation", "Anti-Closewise", "Closewise" } }, { 0, 0 } },
        { TransitionKind::Shutter, "Transition Shutter Setting", { 1, 80 },
            { { "Direction", "Horizontal", "Vertical" }, { "Soft edge width", "80", "2" } }, { 0, 2 } },
        { TransitionKind::Spin, "Transition Spin Setting", { 0, 0 },
            { { "Rotation", "Closewise", "Anti-Closewise" } }, { 1, 0 } },
        { TransitionKind::Sweep, "Transition Sweep Setting", { 2, 40 },
            { { "Direction", "Bottom to up", "Up to bottom" }, { "Soft edge width", "40", "41" } },
            { 3, 41 } },
        { TransitionKind::Twist, "Transition Twist Setting", { 1, 0 },
            { { "Direction", "Right to left", "Left to right" } }, { 0, 0 } },
        { TransitionKind::Wipe, "Transition Wipe Setting", { 3, 1 },
            { { "Direction", "Up to bottom", "Bottom to up" }, { "Push", "Yes", "No" } }, { 2, 0 } },
        { TransitionKind::Zoom, "Transition Zoom Setting", { 1, 0 }, { { "Zoom", "Zoom out", "Zoom in" } },
            { 0, 0 } },
    };
    return cases;
}

// A fresh settings object of that kind, with both stored values set.
std::unique_ptr<TransitionSettings> Settings(TransitionKind kind, TransitionParams params)
{
    auto settings = NewTransition(kind);
    settings->SetParams(params.first, params.second);
    return settings;
}

} // namespace

TEST(TransitionSettingsDialogs, OkStoresExactlyTheValuesChosen)
{
    // Fails when a concrete kind has no case here.
    ASSERT_EQ(Cases().size(), static_cast<std::size_t>(kConcreteTransitionKinds));
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.caption);
        std::unique_ptr<TransitionSettings> settings = Settings(c.kind, c.stored);
        // Keeps the original object reachable whatever EditTransition does with the pointer.
        const TransitionSettings* before = settings.get();
        bool drove = false;
        // Scheduled before EditTransition, whose modal loop runs the timer that hands over the
        // dialog.
        DriveNextDialog([&](QDialog* dialog) {
            drove = true;
            EXPECT_EQ(dialog->windowTitle(), c.caption);
            for (const Group& group : c.groups) {
                SCOPED_TRACE(group.name);
                EXPECT_EQ(Shown(dialog, group.name), group.stored);
                Choose(dialog, group.name, group.chosen);
                EXPECT_EQ(Shown(dialog, group.name), group.chosen);
            }
            // Values are written only on OK, after all the picks.
            EXPECT_EQ(before->Params(), c.stored); // nothing is stored while the dialog is open
            Click(dialog, "OK");
        });
        EXPECT_TRUE(EditTransition(nullptr, settings));
        // Shows that the dialog really reached the driver, not just that EditTransition returned
        // true.
        EXPECT_TRUE(drove);
        // Stops the case before the dereferences below if the pointer came back empty.
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->kind, static_cast<int>(c.kind));
        EXPECT_EQ(settings->Params(), c.expected);
    }
}

TEST(TransitionSettingsDialogs, CancelLeavesTheSettingsAlone)
{
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.caption);
        std::unique_ptr<TransitionSettings> settings = Settings(c.kind, c.stored);
        const TransitionSettings* before = settings.get();
        DriveNextDialog([&](QDialog* dialog) {
            for (const Group& group : c.groups)
                Choose(dialog, group.name, group.chosen);
            Click(dialog, "Cancel");
        });
        EXPECT_FALSE(EditTransition(nullptr, settings));
        // Although every group was changed, Cancel keeps the same object in place with its stored
        // values.
        EXPECT_EQ(settings.get(), before);
        EXPECT_EQ(settings->Params(), c.stored);
    }
}

TEST(TransitionSettingsDialogs, DefaultAndRandomOnlyChangeWhatIsShown)
{
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.caption);
        const auto settings = Settings(c.kind, c.stored);
        // Built directly and never executed, so its buttons can be clicked without driving a modal
        // loop.
        TransitionSettingsDialog dialog(*settings);
        Click(&dialog, "Default");
        // Default changes only what the dialog shows, and the settings object keeps its values.
        EXPECT_EQ(dialog.ShownParams(), settings->DefaultParams());
        EXPECT_EQ(settings->Params(), c.stored);

        for (std::uint32_t seed : { 1u, 77u, 4242u }) {
            // Reseeding before both draws gives the button the numbers RandomParams got. The test
            // holds only while the button draws from SharedRandom as RandomParams does.
            SharedRandom().Seed(seed);
            const TransitionParams expected = settings->RandomParams();
            SharedRandom().Seed(seed);
            Click(&dialog, "Random");
            EXPECT_EQ(dialog.ShownParams(), expected);
        }
        EXPECT_EQ(settings->Params(), c.stored);
    }
}

TEST(TransitionSettingsDialogs, DefaultButtonsShowTheDefaultCaptions)
{
    auto clock = NewTransition(TransitionKind::Clock);
    // Starting from 1 Finger and No means Default must change both captions.
    clock->SetParams(0, 0);
    TransitionSettingsDialog clockDialog(*clock);
    Click(&clockDialog, "Default");
    EXPECT_EQ(Shown(&clockDialog, "Fingers"), "4 Fingers");
    EXPECT_EQ(Shown(&clockDialog, "Soft edge"), "Yes");

    auto fly = NewTransition(TransitionKind::Fly);
    fly->SetParams(0);
    TransitionSettingsDialog flyDialog(*fly);
    Click(&flyDialog, "Default");
    EXPECT_EQ(Shown(&flyDialog, "Movement"), "Fly out");
}

TEST(TransitionSettingsDialogs, ValuesOutsideTheRangesShowAndStoreTheNearestOffered)
{
    // Each case lists the captions shown for out-of-range values and what OK stores. Alpha 7 shows
    // Fade to black and stores 2, Circle width 500 shows and stores 80, and Blinds strips 3 shows
    // 4. Zoom's second value, which no group shows, comes back as 0.
    const struct {
        TransitionKind kind;
        TransitionParams stored;
        std::vector<std::pair<const char*, const char*>> shown;
        TransitionParams okStores;
    } cases[] = {
        { TransitionKind::Alpha, { 7, 0 }, { { "Style", "Fade to black" } }, { 2, 0 } },
        { TransitionKind::Blinds, { -4, 3 }, { { "Direction", "Left to right" }, { "Strips", "4" } },
            { 0, 4 } },
        { TransitionKind::Circle, { 1, 500 },
            { { "Direction", "Big to small" }, { "Soft edge width", "80" } }, { 1, 80 } },
        { TransitionKind::Clock, { 9, 5 }, { { "Fingers", "4 Fingers" }, { "Soft edge", "Yes" } }, { 2, 1 } },
        { TransitionKind::Polygon, { 20, 3 }, { { "Sides", "9" }, { "Movement", "Fly out" } }, { 9, 1 } },
        { TransitionKind::Wipe, { 4, -1 }, { { "Direction", "Up to bottom" }, { "Push", "Yes" } }, { 3, 1 } },
        { TransitionKind::Zoom, { 1, 12 }, { { "Zoom", "Zoom out" } }, { 1, 0 } },
    };
    for (const auto& c : cases) {
        // These cases carry no caption, so the kind's number marks the trace.
        SCOPED_TRACE(static_cast<int>(c.kind));
        std::unique_ptr<TransitionSettings> settings = Settings(c.kind, c.stored);
        DriveNextDialog([&](QDialog* dialog) {
            for (const auto& [group, caption] : c.shown)
                EXPECT_EQ(Shown(dialog, group), caption) << group;
            Click(dialog, "OK");
        });
        EXPECT_TRUE(EditTransition(nullptr, settings));
        // OK stores what was shown, though no group was touched.
        EXPECT_EQ(settings->Params(), c.okStores);
    }
}

TEST(TransitionSettingsDialogs, RandomPlaceholderAndEmptySlotOpenNothing)
{
    // Random has no dialog: EditTransition returns false and the kind stays Random.
    std::unique_ptr<TransitionSettings> random = NewTransition(TransitionKind::Random);
    EXPECT_FALSE(EditTransition(nullptr, random));
    EXPECT_EQ(random->kind, static_cast<int>(TransitionKind::Random));
    std::unique_ptr<TransitionSettings> empty;
    // An empty pointer is refused as well.
    EXPECT_FALSE(EditTransition(nullptr, empty));
}

TEST(TransitionSettingsDialogs, EveryControlHasAnAccessibleName)
{
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.caption);
        const auto settings = Settings(c.kind, c.stored);
        TransitionSettingsDialog dialog(*settings);
        // An empty list is expected. A failure prints the class and object name of each unnamed
        // control.
        EXPECT_EQ(UnnamedControls(&dialog), QStringList());
    }
}
