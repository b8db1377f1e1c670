// Free space of the filesystems ("drives") that hold the output and temp folders.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace slidecaster {

struct DriveInfo {
    std::string mountPoint; // named in messages
    unsigned long long device = 0;
    double freeMB = 0.0; // bytes available to the user / 1 048 576, truncated
    double totalMB = 0.0; // the filesystem's size / 1 048 576, truncated
};

// The drive of `folder` (or of its nearest existing parent); nothing when none can be read.
using DriveLookup = std::function<std::optional<DriveInfo>(const std::filesystem::path& folder)>;
std::optional<DriveInfo> LookUpDrive(const std::filesystem::path& folder);

} // namespace slidecaster
