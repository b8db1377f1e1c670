// The choices of the settings dialog, and applying them to the running project and its preferences file.
#pragma once

#include "model/SlideshowProject.h"

#include <string>

namespace slidecaster {

// What the settings dialog edits. The project folder is shown, never changed.
struct SettingsChoices {
    int aspectRatio = 0; // 0 for 4:3, 1 for 16:9
    int singleSeconds = 3; // kMinDisplaySeconds..kMaxDisplaySeconds
    int transitionSeconds = 2; // kMinTransitionSeconds..kMaxTransitionSeconds
    bool loopAudio = true;
    bool randomTransition = true;
    bool randomImageEffect = false;
    BackgroundFill backgroundFill = BackgroundFill::Colour; // around pictures that do not cover the frame

    bool operator==(const SettingsChoices&) const = default;
};

// The choices in force, numbers moved into the ranges the dialog offers.
SettingsChoices CurrentSettingsChoices(const SlideshowProject& project);

struct SettingsApplyResult {
    bool outputFormatChanged = false; // the aspect ratio differs from before
    bool durationsRestored = false; // the new times made the project too large: the old ones are back
    bool preferencesSaved = false;
    std::string preferencesError; // why the preferences file could not be written
};

// Stores the choices as preferences and gives every picture of every slideshow the new defaults (random
// image effects and transitions drawn anew per picture). When the new times would make the project too
// large, the previous times are put back and applied again. Then writes the preferences file. The
// output folder the user chose stays as it is. GUI thread only (the project is the GUI's).
[[nodiscard]] SettingsApplyResult ApplySettingsChoices(
    SlideshowProject& project, const SettingsChoices& choices);

} // namespace slidecaster
