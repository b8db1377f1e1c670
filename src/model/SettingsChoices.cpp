// Applying the settings dialog's choices to the project and the preferences file.
#include "model/SettingsChoices.h"

#include "model/Preferences.h"

#include <algorithm>

namespace slidecaster {

// Any stored aspect value other than 1 reads as 0, and stored times outside the dialog's ranges
// are pulled to the nearest limit before the dialog sees them.
SettingsChoices CurrentSettingsChoices(const SlideshowProject& project)
{
    SettingsChoices choices;
    choices.aspectRatio = project.paths.aspectRatio == 1 ? 1 : 0;
    choices.singleSeconds
        = std::clamp(project.defaults.effect.singleSeconds, kMinDisplaySeconds, kMaxDisplaySeconds);
    choices.transitionSeconds
        = std::clamp(project.defaults.effect.transitionSeconds, kMinTransitionSeconds, kMaxTransitionSeconds);
    choices.loopAudio = project.paths.loopAudio;
    choices.randomTransition = project.paths.randomTransition;
    choices.randomImageEffect = project.paths.randomImageEffect;
    choices.backgroundFill = project.paths.backgroundFill;
    return choices;
}

SettingsApplyResult ApplySettingsChoices(SlideshowProject& project, const SettingsChoices& choices)
{
    SettingsApplyResult result;
    ProjectPaths& paths = project.paths;
    EffectInfo& defaults = project.defaults.effect;

    // The same normalisation as for reading, so 2 or -1 becomes 0 and counts as a format change
    // only when the project was at 1.
    const int aspectRatio = choices.aspectRatio == 1 ? 1 : 0;
    result.outputFormatChanged = aspectRatio != paths.aspectRatio;
    paths.aspectRatio = aspectRatio;
    paths.loopAudio = choices.loopAudio;
    paths.randomImageEffect = choices.randomImageEffect;
    paths.randomTransition = choices.randomTransition;
    paths.backgroundFill = choices.backgroundFill;
    // The whole default effect (its initType included) before the pictures copy it, so the switches reach
    // the existing pictures on this same apply.
    project.SetDefaultEffectFromPreferences();

    // The old times are kept for a rollback; the new ones are set after the effect reset so a
    // single ApplyDefaultsToAllPictures pass carries both to every picture.
    const int oldSingle = defaults.singleSeconds;
    const int oldTransition = defaults.transitionSeconds;
    defaults.singleSeconds = std::clamp(choices.singleSeconds, kMinDisplaySeconds, kMaxDisplaySeconds);
    defaults.transitionSeconds
        = std::clamp(choices.transitionSeconds, kMinTransitionSeconds, kMaxTransitionSeconds);
    project.ApplyDefaultsToAllPictures();
    // When the project is too large but neither time changed, nothing is rolled back and the new
    // choices stay.
    if (project.IsOutputTooLarge()
        && (defaults.singleSeconds != oldSingle || defaults.transitionSeconds != oldTransition)) {
        defaults.singleSeconds = oldSingle;
        defaults.transitionSeconds = oldTransition;
        project.ApplyDefaultsToAllPictures();
        result.durationsRestored = true;
    }

    // A return of 0 from SavePreferences counts as saved; the preferences are written even after a
    // rollback.
    result.preferencesSaved = SavePreferences(project, &result.preferencesError) == 0;
    return result;
}

} // namespace slidecaster
