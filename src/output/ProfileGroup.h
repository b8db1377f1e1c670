// Groups of output profiles read from the program folder, and the current profile.
#pragma once

#include "output/OutputProfile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace slidecaster {

struct ProfileGroup {
    std::int32_t currentIndex = 0; // the selected profile of this group
    std::int32_t id = 0;
    std::filesystem::path folderPath;
    std::string description;
    std::vector<OutputProfile> profiles; // ordered by their listIndex
};

// Every profile group of profile/avoutput/profile_group.xml under the base folder.
// Not thread-safe: loaded once at start-up, then read.
class ProfileGroupSet {
public:
    // Reads the group file and every group folder: each "*.xml" file (extension in any case; other files
    // and sub-folders ignored) is a profile. A damaged profile, or one with a parameter without values, is
    // skipped and named in Problems(). A group without any usable profile ends the loading; groups read
    // before it stay available. True when every group the file announces was read and there is a current
    // profile.
    [[nodiscard]] bool LoadProfileGroups(const std::filesystem::path& baseFolder);

    // The current group's profile at its current index; nullptr when either index is out of range.
    OutputProfile* CurrentProfile();
    const OutputProfile* CurrentProfile() const;
    // Stores the output page's selection in the current group.
    void SetCurrentProfile(std::int32_t index);

    const std::vector<ProfileGroup>& Groups() const { return groups_; }
    const ProfileGroup* CurrentGroup() const;
    std::int32_t CurrentGroupIndex() const { return currentGroup_; }
    // What loading skipped or stopped at, one line each, for the run log or a message.
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::vector<ProfileGroup> groups_;
    std::int32_t currentGroup_ = 0;
    std::vector<std::string> problems_;
};

// profile/avoutput under the base folder, and the group file in it.
std::filesystem::path ProfileRoot(const std::filesystem::path& baseFolder);
std::filesystem::path ProfileGroupFile(const std::filesystem::path& baseFolder);

} // namespace slidecaster
