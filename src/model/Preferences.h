// The preferences file: the user's standing choices and the transition catalogue, read at start-up and
// written back after every read, every change and at exit.
#pragma once

#include "model/SlideshowProject.h"

#include <string>

namespace slidecaster {

inline constexpr const char* kPreferencesVersion = "3.0.6";

// The ranges the settings offer; numbers read from files are clamped into them.
inline constexpr int kMinDisplaySeconds = 1;
inline constexpr int kMaxDisplaySeconds = 60;
inline constexpr int kMinTransitionSeconds = 0;
inline constexpr int kMaxTransitionSeconds = 10;

// How far a read of the preferences file got.
enum class PreferencesReadStatus {
    Created, // no file: written from the current values
    Unreadable, // could not be read or parsed: values and file left alone
    WrongVersion, // another version: nothing read, file rewritten
    OtherFolder, // written by an installation in another folder: only the run count kept, file replaced
    Incomplete, // an element missing: what came before it is kept, file rewritten
    Complete, // everything read, file rewritten
};

// Reads the project's preferenceFile into the project, then writes it back (see the status values).
PreferencesReadStatus LoadPreferences(SlideshowProject& project);

// Writes the file (atomically); 0 on success, -1 when it cannot be written (with the reason in `error`
// when given). Then sets the defaults' effect from the random-effect and random-transition preferences.
int SavePreferences(SlideshowProject& project, std::string* error = nullptr);

} // namespace slidecaster
