// The settings dialog's apply rules: aspect ratio and the output-format flag, defaults reaching every
// picture, the size limit, the stored times and switches, the output folder, and a failed write.
#include "model/SettingsChoices.h"

#include "ProjectFixture.h"
#include "model/MarkupDocument.h"
#include "model/Preferences.h"

#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing_support;

namespace {

// Reads one child of the "reference" root straight from disk. A missing child gives "<missing>",
// which compares unequal to any stored value. EXPECT_TRUE lets a failed lookup still report which
// element was asked for.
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

class SettingsTest : public ProjectTest {
protected:
    // One slideshow of `count` pictures.
    Slideshow& AddPictures(int count)
    {
        EXPECT_EQ(project.AddSlideshow("Trip"), 0);
        Slideshow& show = *project.slideshows.back();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(
                show.AddPicture(WritePicture(base / ("p" + std::to_string(i) + ".png")), project.defaults),
                0);
        return show;
    }
    // Read on each call, because a test may point the project at another preferences file.
    const std::string& file() const { return project.paths.preferenceFile; }
};

} // namespace

TEST_F(SettingsTest, SixteenNineRaisesTheOutputFormatFlagOnlyWhenItChanges)
{
    SettingsChoices choices = CurrentSettingsChoices(project);
    EXPECT_EQ(choices.aspectRatio, 0);
    // The default ratio is 0; switching to 1 raises the flag, saves the preferences and stores
    // "1".
    choices.aspectRatio = 1;
    SettingsApplyResult result = ApplySettingsChoices(project, choices);
    EXPECT_TRUE(result.outputFormatChanged);
    EXPECT_TRUE(result.preferencesSaved);
    EXPECT_EQ(project.paths.aspectRatio, 1);
    EXPECT_EQ(Stored(file(), "AspectRatio"), "1");

    // Applying the same choices again leaves the flag down, so it marks a change, not the chosen
    // value.
    result = ApplySettingsChoices(project, CurrentSettingsChoices(project));
    EXPECT_FALSE(result.outputFormatChanged);
    EXPECT_EQ(project.paths.aspectRatio, 1);
}

TEST_F(SettingsTest, UnchangedSettingsStillResetEveryPicture)
{
    Slideshow& show = AddPictures(3);
    // Different per-picture times are set first, so the reset to the defaults of 3 s and 2 s is
    // visible.
    show.SetPicturesSingleTime({ 0, 2 }, 9);
    show.pictures[1]->settings.effect.transition = NewTransition(TransitionKind::Zoom);
    const SettingsApplyResult result = ApplySettingsChoices(project, CurrentSettingsChoices(project));
    EXPECT_FALSE(result.outputFormatChanged);
    // Nothing exceeded the size limit, so no times were restored; the project is still marked
    // modified.
    EXPECT_FALSE(result.durationsRestored);
    for (const auto& picture : show.pictures) {
        EXPECT_EQ(picture->settings.effect.singleSeconds, 3);
        EXPECT_EQ(picture->settings.effect.transitionSeconds, 2);
    }
    EXPECT_TRUE(project.modified);
}

TEST_F(SettingsTest, SaveKeepsTheOutputFolderTheUserChose)
{
    Slideshow& show = AddPictures(1);
    const std::string projectFolder = project.paths.projectFolder;
    const std::string tempFolder = project.defaults.tempFolder;
    // Set directly on the defaults, so applying the current choices must not replace it with a
    // folder derived elsewhere.
    project.defaults.outputFolder = base / "my videos";
    ASSERT_TRUE(ApplySettingsChoices(project, CurrentSettingsChoices(project)).preferencesSaved);
    EXPECT_EQ(project.defaults.outputFolder, base / "my videos");
    EXPECT_EQ(show.pictures[0]->settings.outputFolder, base / "my videos");
    EXPECT_EQ(project.paths.projectFolder, projectFolder);
    EXPECT_EQ(project.defaults.tempFolder, tempFolder);
    EXPECT_EQ(Stored(file(), "outputPath"), base / "my videos");
}

TEST_F(SettingsTest, RandomSwitchesReachTheExistingPicturesOnTheSameSave)
{
    // Twelve pictures make it unlikely that the random draw gives every picture the same
    // transition kind.
    Slideshow& show = AddPictures(12);
    SettingsChoices choices = CurrentSettingsChoices(project);
    choices.randomImageEffect = true;
    choices.randomTransition = true;
    ASSERT_TRUE(ApplySettingsChoices(project, choices).preferencesSaved);
    std::set<int> kinds;
    for (const auto& picture : show.pictures) {
        const EffectInfo& effect = picture->settings.effect;
        EXPECT_GE(effect.effectId, 0); // a moving effect, drawn per picture
        EXPECT_LE(effect.effectId, 19);
        EXPECT_TRUE(IsConcreteTransitionKind(effect.transition->kind));
        kinds.insert(effect.transition->kind);
    }
    EXPECT_GT(kinds.size(), 1u);
    EXPECT_EQ(Stored(file(), "RandomImageEffect"), "1");
    EXPECT_EQ(Stored(file(), "RandomTransition"), "1");

    // With both switches off, every picture returns to the None effect and the Alpha transition on
    // the same apply.
    choices.randomImageEffect = false;
    choices.randomTransition = false;
    ASSERT_TRUE(ApplySettingsChoices(project, choices).preferencesSaved);
    for (const auto& picture : show.pictures) {
        EXPECT_EQ(picture->settings.effect.effectId, static_cast<int>(ImageEffectKind::None));
        EXPECT_EQ(picture->settings.effect.transition->kind, static_cast<int>(TransitionKind::Alpha));
    }
    EXPECT_EQ(Stored(file(), "RandomImageEffect"), "0");
}

TEST_F(SettingsTest, LoopAudioAndTransitionDurationAreStored)
{
    Slideshow& show = AddPictures(2);
    SettingsChoices choices = CurrentSettingsChoices(project);
    EXPECT_TRUE(choices.loopAudio);
    choices.loopAudio = false;
    // The values stored are the range ends: 0 s for transitions and 60 s for pictures.
    choices.transitionSeconds = 0;
    choices.singleSeconds = 60;
    ASSERT_TRUE(ApplySettingsChoices(project, choices).preferencesSaved);
    EXPECT_FALSE(project.paths.loopAudio);
    EXPECT_EQ(project.defaults.effect.transitionSeconds, 0);
    EXPECT_EQ(show.pictures[1]->settings.effect.transitionSeconds, 0);
    EXPECT_EQ(show.pictures[1]->settings.effect.singleSeconds, 60);
    EXPECT_EQ(Stored(file(), "LoopAudio"), "0");
    EXPECT_EQ(Stored(file(), "transmitTime"), "0");
    EXPECT_EQ(Stored(file(), "singleTime"), "60");

    // A fresh project started in the same folder reads these values back from the preferences
    // file.
    SlideshowProject restarted(base.path());
    StartUpProject(restarted, base.path().string());
    EXPECT_EQ(CurrentSettingsChoices(restarted), choices);
}

TEST_F(SettingsTest, TimesThatMakeTheProjectTooLargeAreRefusedSilently)
{
    Slideshow& show = AddPictures(3);
    // The numbers of this profile fit three pictures at the default times. Three pictures at 40 s
    // plus 7 s transitions do not fit.
    project.profile = OutputProfileNumbers { "huge", "mpg", "29.97", 600000, 0 }; // about 58 s fit
    project.CheckOutputSize();
    ASSERT_FALSE(project.IsOutputTooLarge());
    SettingsChoices choices = CurrentSettingsChoices(project);
    choices.singleSeconds = 40;
    choices.transitionSeconds = 7;
    choices.aspectRatio = 1;
    const SettingsApplyResult result = ApplySettingsChoices(project, choices);
    // The times go back to the previous defaults of 3 s and 2 s, for the defaults and for every
    // picture. The other choices, such as the aspect ratio, are still applied and stored.
    EXPECT_TRUE(result.durationsRestored);
    EXPECT_TRUE(result.outputFormatChanged); // the other choices still count
    EXPECT_FALSE(project.IsOutputTooLarge());
    EXPECT_EQ(project.defaults.effect.singleSeconds, 3);
    EXPECT_EQ(project.defaults.effect.transitionSeconds, 2);
    for (const auto& picture : show.pictures)
        EXPECT_EQ(picture->settings.effect.singleSeconds, 3);
    const SettingsChoices shown = CurrentSettingsChoices(project);
    EXPECT_EQ(shown.singleSeconds, 3);
    EXPECT_EQ(shown.aspectRatio, 1);
    EXPECT_EQ(Stored(file(), "singleTime"), "3");
}

TEST_F(SettingsTest, AFailedPreferencesWriteIsReportedWithItsReason)
{
    AddPictures(1);
    // The folder does not exist, so the write fails and the error text names the path.
    project.paths.preferenceFile = base / "no such folder/referenceFile.xml";
    SettingsChoices choices = CurrentSettingsChoices(project);
    choices.loopAudio = false;
    const SettingsApplyResult result = ApplySettingsChoices(project, choices);
    EXPECT_FALSE(result.preferencesSaved);
    EXPECT_NE(result.preferencesError.find("no such folder"), std::string::npos) << result.preferencesError;
    EXPECT_FALSE(project.paths.loopAudio); // applied to the running project all the same
}

TEST_F(SettingsTest, ChoicesShownAreInsideTheOfferedRanges)
{
    // The shown fields begin with the aspect ratio, then the single and transition times. Observed
    // ranges: single 1 to 60, transition 0 to 10, and an aspect ratio of 7 shows as 0.
    const struct {
        int single, transition, aspect;
        SettingsChoices shown;
    } cases[] = {
        { 0, -1, 7, { 0, 1, 0, true, true, false } },
        { 61, 11, 1, { 1, 60, 10, true, true, false } },
        { 5, 0, 0, { 0, 5, 0, true, true, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.single);
        project.defaults.effect.singleSeconds = c.single;
        project.defaults.effect.transitionSeconds = c.transition;
        project.paths.aspectRatio = c.aspect;
        EXPECT_EQ(CurrentSettingsChoices(project), c.shown);
    }
}
