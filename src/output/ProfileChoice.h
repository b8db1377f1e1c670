// A profile named by the user: an index into the current group's profiles or a profile's exact description.
#pragma once

#include "output/ProfileGroup.h"

#include <optional>
#include <string>

namespace slidecaster {

// The chosen profile (made current in its group), or null with `error` set. Without a choice, the
// group's current profile.
OutputProfile* ChooseProfile(
    ProfileGroupSet& profiles, const std::optional<std::string>& choice, std::string& error);

} // namespace slidecaster
