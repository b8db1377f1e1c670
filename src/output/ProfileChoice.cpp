// Chooses the profile a user names.
#include "output/ProfileChoice.h"

#include <charconv>

namespace slidecaster {

OutputProfile* ChooseProfile(
    ProfileGroupSet& profiles, const std::optional<std::string>& choice, std::string& error)
{
    const ProfileGroup* group = profiles.CurrentGroup();
    if (!group || group->profiles.empty()) {
        error = "no output profiles in the program folder";
        return nullptr;
    }
    if (!choice) {
        OutputProfile* current = profiles.CurrentProfile();
        if (!current)
            error = "no current output profile";
        return current;
    }
    int index = -1;
    const char* end = choice->data() + choice->size();
    if (auto [ptr, ec] = std::from_chars(choice->data(), end, index); ec != std::errc() || ptr != end)
        index = -1;
    for (std::size_t i = 0; i < group->profiles.size() && index < 0; ++i) {
        const OutputProfile& profile = group->profiles[i];
        if (profile.shortDescription == *choice || profile.longDescription == *choice)
            index = static_cast<int>(i);
    }
    if (index < 0 || index >= static_cast<int>(group->profiles.size())) {
        error = "no profile \"" + *choice + "\" (see slidecaster-cli profiles)";
        return nullptr;
    }
    profiles.SetCurrentProfile(index);
    return profiles.CurrentProfile();
}

} // namespace slidecaster
