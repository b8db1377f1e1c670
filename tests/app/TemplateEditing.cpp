// Editing a catalogue template: the dialog's choice replaces the template and reaches the preferences
// file at once, so reloading the preferences (as opening a project does) keeps it.
#include "app/TemplateEditing.h"

#include "model/Preferences.h"
#include "model/ProjectFixture.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"

#include <QComboBox>
#include <QGroupBox>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;
using namespace slidecaster::testing_support;

namespace {

constexpr int kBlindsIndex = EffectSetIndexOfKind(static_cast<int>(TransitionKind::Blinds));

// Picks "Right to left" and five strips, then OK.
void ChooseRightToLeftFiveStrips(QDialog* dialog)
{
    Click(FindByName<QGroupBox>(dialog, "Direction"), "Right to left");
    auto* strips = FindByName<QComboBox>(dialog, "Strips");
    ASSERT_TRUE(strips);
    strips->setCurrentIndex(strips->findText("5"));
    Click(dialog, "OK");
}

class TemplateEditingTest : public ProjectTest {
protected:
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(TemplateEditingTest, OkReplacesTheTemplateAndSavesThePreferencesAtOnce)
{
    const TransitionSettings* before = project.effectSet.Template(kBlindsIndex);
    DriveNextDialog(ChooseRightToLeftFiveStrips);
    EXPECT_TRUE(EditEffectSetTemplate(nullptr, project, kBlindsIndex, prompter));
    const TransitionSettings* after = project.effectSet.Template(kBlindsIndex);
    EXPECT_NE(after, before); // an edited copy took its place; the old object was never written to
    EXPECT_EQ(after->Params(), (TransitionParams { 1, 5 }));

    // Opening a project reloads the preferences file: the template stays as edited.
    (void)LoadPreferences(project);
    EXPECT_EQ(project.effectSet.Template(kBlindsIndex)->Params(), (TransitionParams { 1, 5 }));
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(TemplateEditingTest, CancelKeepsTheTemplateAndTheFile)
{
    const TransitionSettings* before = project.effectSet.Template(kBlindsIndex);
    const std::string file = ReadText(project.paths.preferenceFile);
    DriveNextDialog([](QDialog* dialog) {
        Click(FindByName<QGroupBox>(dialog, "Direction"), "Right to left");
        Click(dialog, "Cancel");
    });
    EXPECT_FALSE(EditEffectSetTemplate(nullptr, project, kBlindsIndex, prompter));
    EXPECT_EQ(project.effectSet.Template(kBlindsIndex), before);
    EXPECT_EQ(before->Params(), before->DefaultParams());
    EXPECT_EQ(ReadText(project.paths.preferenceFile), file);
}

TEST_F(TemplateEditingTest, TheRandomPlaceholderAndBadIndexesOpenNothing)
{
    for (const int index : { 0, -1, 19 }) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(EditEffectSetTemplate(nullptr, project, index, prompter));
    }
}

TEST_F(TemplateEditingTest, AFailedPreferencesWriteIsTold)
{
    project.paths.preferenceFile = base / "gone/referenceFile.xml";
    DriveNextDialog(ChooseRightToLeftFiveStrips);
    EXPECT_TRUE(EditEffectSetTemplate(nullptr, project, kBlindsIndex, prompter));
    EXPECT_EQ(project.effectSet.Template(kBlindsIndex)->Params(), (TransitionParams { 1, 5 }));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(prompter.asked[0].text.contains("gone")) << prompter.asked[0].text.toStdString();
}
