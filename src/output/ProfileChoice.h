// The profile a video is made with: one the user names (an index into the current group's profiles or a
// profile's exact description), one that writes the file the user names, or one of the project's TV standard.
#pragma once

#include "model/SlideshowProject.h"
#include "output/ProfileGroup.h"

#include <filesystem>
#include <optional>
#include <string>

namespace slidecaster {

// The chosen profile (made current in its group), or null with `error` set. Without a choice, the
// group's current profile.
OutputProfile* ChooseProfile(
    ProfileGroupSet& profiles, const std::optional<std::string>& choice, std::string& error);

// A profile and the video file it writes, for a file the user named.
struct VideoFileChoice {
    OutputProfile* profile = nullptr; // null when refused; `error` says why
    std::filesystem::path file; // the named file, with the profile's extension added when it had none
    std::string error;
    std::string note; // what was chosen for the user without being named, if anything
};

// With `choice`, that profile; the file must then end in the profile's extension or have none (it gets
// the profile's). Without, the first profile of the current group whose extension is the file's (in
// any case), or the current profile for a file without extension. The profile is made current.
VideoFileChoice ChooseProfileForFile(
    ProfileGroupSet& profiles, const std::optional<std::string>& choice, const std::filesystem::path& file);

// The TV standard a project's pictures were made for (the first picture's); the defaults' without pictures.
TvStandard ProjectTvStandard(const SlideshowProject& project);

// The current profile, unless its frame rate belongs to the other TV standard than `standard`: then, in
// this order, the profile of its family (same format) with its frame size at the standard's rate, the
// current profile itself at that rate when it offers it, the family's profile of its frame width (the
// other standard's lines: DVD PAL for DVD NTSC), and any of the family at that rate. The result is made
// current; the current profile when nothing fits. Null without profiles.
OutputProfile* ProfileForTvStandard(ProfileGroupSet& profiles, TvStandard standard);

// The profile a project's videos are made with: `choice` when given, else the current profile suited to
// the project's TV standard (ProfileForTvStandard); applied to the project (its numbers, frame rate and
// pictures' standard). Null with `error` set when there is none.
const OutputProfile* ChooseProjectProfile(SlideshowProject& project, ProfileGroupSet& profiles,
    const std::optional<std::string>& choice, std::string& error);

} // namespace slidecaster
