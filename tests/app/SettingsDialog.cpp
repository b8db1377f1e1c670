// The "Settings" dialog driven through its accessible names: what it shows, what "Save" applies and
// stores, the size limit, a failed preferences write, Cancel.
#include "app/SettingsDialog.h"

#include "app/MainWindow.h"
#include "app/ScratchProgramFolder.h"
#include "model/MarkupDocument.h"
#include "model/Preferences.h"
#include "model/ProjectFixture.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Reads from a preferences file the text of child element `name` inside the top-level "reference"
// element, or "<missing>" when there is no such child. A failed load or lookup is recorded as a
// test failure, but the function carries on.
std::string Stored(const std::string& file, const char* name)
{
    MarkupDocument document;
    EXPECT_TRUE(document.LoadFile(file));
    EXPECT_TRUE(document.FindElement("reference"));
    EXPECT_TRUE(document.EnterElement());
    if (!document.FindElement(name))
        return "<missing>";
    return document.ElementText();
}

// All item texts in order, so whole lists can be compared at once.
QStringList Entries(QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// Inclusive at both ends: Numbers(0, 10) gives eleven strings, "0" to "10".
QStringList Numbers(int from, int to)
{
    QStringList numbers;
    for (int n = from; n <= to; ++n)
        numbers << QString::number(n);
    return numbers;
}

// The results the dialog's `applied` signal carries.
std::shared_ptr<std::vector<SettingsApplyResult>> Recorded(SettingsDialog& dialog)
{
    // Shared so the vector lives on after this function returns; the lambda kept by the connection
    // and the test see the same vector.
    auto results = std::make_shared<std::vector<SettingsApplyResult>>();
    QObject::connect(&dialog, &SettingsDialog::applied,
        [results](const SettingsApplyResult& result) { results->push_back(result); });
    return results;
}

// ProjectTest supplies the `project` and the folder `base` that these tests use.
class SettingsDialogTest : public testing_support::ProjectTest {
protected:
    // One slideshow of `count` generated pictures.
    Slideshow& AddPictures(int count)
    {
        // Index 0 is expected because the fixture's project starts without slideshows.
        EXPECT_EQ(project.AddSlideshow("Trip"), 0);
        Slideshow& show = *project.slideshows.back();
        // Each picture is written to its own file under base (p0.png, p1.png, …) and then added
        // with the project defaults.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(
                show.AddPicture(testing_support::WritePicture(base / ("p" + std::to_string(i) + ".png")),
                    project.defaults),
                0);
        return show;
    }

    // Finds a child by accessible name; when it is missing, a failure naming it is recorded and
    // null is returned.
    template <class T> T* Control(QWidget& dialog, const char* name)
    {
        T* widget = FindByName<T>(&dialog, name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Selects the entry whose text is the number of seconds, and stops the test when there is
    // none. In the 1–60 list, 40 is found at index 39.
    void Pick(QWidget& dialog, const char* list, int seconds)
    {
        QComboBox* box = Control<QComboBox>(dialog, list);
        const int index = box->findText(QString::number(seconds));
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
    }

    // No answers are scripted; the tests expect it to stay empty unless a write fails.
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(SettingsDialogTest, OpensOnTheNormalPageShowingThePreferences)
{
    // Set before the dialog is built so its controls show these values. aspectRatio 1 shows as
    // 16:9, as the radio checks below confirm.
    project.paths.aspectRatio = 1;
    project.paths.loopAudio = false;
    project.paths.randomImageEffect = true;
    project.paths.randomTransition = false;
    project.defaults.effect.singleSeconds = 12;
    project.defaults.effect.transitionSeconds = 0;
    SettingsDialog dialog(project, prompter);
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Normal");
    EXPECT_EQ(tabs->tabText(1), "Option");
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Labelled controls are found by their label text.
    auto* folder = Control<QLineEdit>(dialog, "Output Folder:");
    EXPECT_EQ(folder->text().toStdString(), project.paths.projectFolder);
    EXPECT_TRUE(folder->isReadOnly());
    EXPECT_FALSE(Control<QRadioButton>(dialog, "4:3")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, "16:9")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, "Loop audio")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, "Random Transition Effect")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, "Random Image Effect")->isChecked());
    EXPECT_EQ(Control<QComboBox>(dialog, "Photo Duration:")->currentText(), "12");
    EXPECT_EQ(Control<QComboBox>(dialog, "Transition Duration:")->currentText(), "0");
    // Photo duration offers 1 to 60 seconds; transition offers 0 to 10.
    EXPECT_EQ(Entries(Control<QComboBox>(dialog, "Photo Duration:")), Numbers(1, 60));
    EXPECT_EQ(Entries(Control<QComboBox>(dialog, "Transition Duration:")), Numbers(0, 10));
    // Every control must carry an accessible name, because the tests find all of them by name.
    EXPECT_EQ(UnnamedControls(&dialog), QStringList());
}

TEST_F(SettingsDialogTest, AspectButtonsExcludeEachOther)
{
    SettingsDialog dialog(project, prompter);
    auto* fourThree = Control<QRadioButton>(dialog, "4:3");
    auto* sixteenNine = Control<QRadioButton>(dialog, "16:9");
    // The fixture's project starts at 4:3.
    EXPECT_TRUE(fourThree->isChecked());
    sixteenNine->click();
    EXPECT_FALSE(fourThree->isChecked());
    fourThree->click();
    EXPECT_FALSE(sixteenNine->isChecked());
    EXPECT_TRUE(fourThree->isChecked());
}

TEST_F(SettingsDialogTest, SixteenNineRaisesTheOutputFormatFlagOnce)
{
    // Two dialogs on the same project. The first switch to 16:9 is reported as a change; the
    // second finds 16:9 already applied and reports none, while the ratio stays 1.
    for (const bool expected : { true, false }) {
        SCOPED_TRACE(expected);
        SettingsDialog dialog(project, prompter);
        const auto applied = Recorded(dialog);
        Control<QRadioButton>(dialog, "16:9")->click();
        // Save applies the choices, emits applied once and closes with Accepted.
        Click(&dialog, "Save");
        ASSERT_EQ(applied->size(), 1u);
        EXPECT_EQ(applied->front().outputFormatChanged, expected);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(project.paths.aspectRatio, 1);
    }
    // The ratio is stored in the preferences file as "1".
    EXPECT_EQ(Stored(project.paths.preferenceFile, "AspectRatio"), "1");
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(SettingsDialogTest, SaveAppliesEveryChoiceToThePicturesAndTheFile)
{
    Slideshow& show = AddPictures(8);
    const std::string chosenOutput = base / "my videos";
    project.defaults.outputFolder = chosenOutput;
    // Picture 0 gets its own 9 seconds, to prove that Save overwrites times set on single pictures
    // too.
    show.SetPicturesSingleTime({ 0 }, 9);

    SettingsDialog dialog(project, prompter);
    // Clicks toggle the boxes, so loop audio ends up off and random image effect on.
    Control<QCheckBox>(dialog, "Loop audio")->click(); // on by default
    Control<QCheckBox>(dialog, "Random Image Effect")->click(); // off by default
    Pick(dialog, "Photo Duration:", 5);
    Pick(dialog, "Transition Duration:", 0);
    Click(&dialog, "Save");

    EXPECT_EQ(project.defaults.outputFolder, chosenOutput);
    EXPECT_FALSE(project.paths.loopAudio);
    EXPECT_TRUE(project.paths.randomImageEffect);
    // Every picture takes the new times and the output folder, including the one that had 9
    // seconds.
    for (const auto& picture : show.pictures) {
        const EffectInfo& effect = picture->settings.effect;
        EXPECT_EQ(effect.singleSeconds, 5);
        EXPECT_EQ(effect.transitionSeconds, 0);
        EXPECT_LE(effect.effectId, 19); // a moving effect at once, drawn per picture
        EXPECT_EQ(picture->settings.outputFolder, chosenOutput);
    }
    const std::string& file = project.paths.preferenceFile;
    // Flags are stored as "0" or "1" and times in seconds, under the file's own element names.
    EXPECT_EQ(Stored(file, "LoopAudio"), "0");
    EXPECT_EQ(Stored(file, "RandomImageEffect"), "1");
    EXPECT_EQ(Stored(file, "singleTime"), "5");
    EXPECT_EQ(Stored(file, "transmitTime"), "0");
    EXPECT_EQ(Stored(file, "outputPath"), chosenOutput);
}

TEST_F(SettingsDialogTest, ATooLongPhotoDurationIsRefusedAndTheListShowsTheOldOne)
{
    AddPictures(3);
    // With the profile's numbers, three pictures at 40 seconds need 120 seconds, well past the
    // roughly 58 that fit. So Save keeps the 3-second default and puts the list back to "3".
    project.profile = OutputProfileNumbers { "huge", "mpg", "29.97", 600000, 0 }; // about 58 s fit
    SettingsDialog dialog(project, prompter);
    Pick(dialog, "Photo Duration:", 40);
    Click(&dialog, "Save");
    EXPECT_EQ(Control<QComboBox>(dialog, "Photo Duration:")->currentText(), "3");
    EXPECT_EQ(project.defaults.effect.singleSeconds, 3);
    EXPECT_FALSE(project.IsOutputTooLarge());
    // The refusal shows no prompt.
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(SettingsDialogTest, AFailedPreferencesWriteIsTold)
{
    // The "gone" folder does not exist, so the write fails.
    project.paths.preferenceFile = base / "gone/referenceFile.xml";
    SettingsDialog dialog(project, prompter);
    Control<QCheckBox>(dialog, "Loop audio")->click();
    Click(&dialog, "Save");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(prompter.asked[0].text.contains("gone")) << prompter.asked[0].text.toStdString();
    // Loop audio was on and was clicked off; it stays off in the project, and the dialog still
    // accepts, although the file could not be written.
    EXPECT_FALSE(project.paths.loopAudio);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SettingsDialogTest, CancelChangesNothing)
{
    Slideshow& show = AddPictures(2);
    // Picture 1 gets its own 9 seconds, which must survive Cancel.
    show.SetPicturesSingleTime({ 1 }, 9);
    // Read before the dialog opens, so any write made on Cancel would show up.
    const std::string before = testing_support::ReadText(project.paths.preferenceFile);
    SettingsDialog dialog(project, prompter);
    const auto applied = Recorded(dialog);
    Control<QRadioButton>(dialog, "16:9")->click();
    Pick(dialog, "Photo Duration:", 30);
    Click(&dialog, "Cancel");
    EXPECT_TRUE(applied->empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Both the 4:3 ratio and the 3-second default remain.
    EXPECT_EQ(project.paths.aspectRatio, 0);
    EXPECT_EQ(project.defaults.effect.singleSeconds, 3);
    EXPECT_EQ(show.pictures[1]->settings.effect.singleSeconds, 9);
    EXPECT_EQ(testing_support::ReadText(project.paths.preferenceFile), before);
}

// Goes through the real window's Settings action: DriveNextDialog works the dialog that the
// trigger opens, and settingsApplied passes on the dialog's result.
TEST(SettingsFromTheMainWindow, TheProjectMenuEntryOpensTheDialogAndItsSaveReachesTheWindow)
{
    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    RecordingUrlOpener urls;
    MainWindow window { AppEnvironment { &prompter, &files, &urls } };
    std::vector<SettingsApplyResult> applied;
    QObject::connect(&window, &MainWindow::settingsApplied,
        [&applied](const SettingsApplyResult& result) { applied.push_back(result); });

    // Set up before the trigger, which opens the dialog and returns after it closes, as the checks
    // right after it rely on.
    DriveNextDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Settings");
        Click(dialog, "16:9");
        Click(dialog, "Save");
    });
    window.SettingsAction()->trigger();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied[0].outputFormatChanged);
    EXPECT_EQ(window.Project().paths.aspectRatio, 1);

    // While the window is busy the entry is disabled, and refused when triggered all the same.
    window.SetBusy(true);
    EXPECT_FALSE(window.SettingsAction()->isEnabled());
    bool opened = false;
    // Runs once the event loop turns. If a modal dialog is up, it is marked as opened and rejected
    // so the test cannot hang.
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    // Emitting the signal directly reaches the slot even though the action is disabled, which
    // trigger() would not do.
    emit window.SettingsAction()->triggered(false); // as a stray shortcut or queued call would
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(applied.size(), 1u);
    // Clears the busy state before the window goes out of scope.
    window.SetBusy(false);
}

TEST_F(SettingsDialogTest, BackgroundChoiceIsShownAndSaved)
{
    SettingsDialog dialog(project, prompter);
    QComboBox* background = Control<QComboBox>(dialog, "Background:");
    // "Colour" is what a fresh project shows.
    EXPECT_EQ(background->currentText(), "Colour");
    background->setCurrentIndex(background->findText("Blurred picture"));
    Click(&dialog, "Save");
    EXPECT_EQ(project.paths.backgroundFill, BackgroundFill::Blur);
    // Blur is stored as "1".
    EXPECT_EQ(Stored(project.paths.preferenceFile, "BackgroundFill"), "1");

    // A new dialog on the same project reads the choice back.
    SettingsDialog again(project, prompter);
    EXPECT_EQ(Control<QComboBox>(again, "Background:")->currentText(), "Blurred picture");
}
