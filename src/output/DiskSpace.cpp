// Free space of the filesystems that hold the output and temp folders.
#include "output/DiskSpace.h"

#include <cmath>
#include <sys/stat.h>

namespace slidecaster {
namespace {

// The filesystem's device id; nothing when stat fails, which also ends the mount-point walk.
std::optional<unsigned long long> DeviceOf(const std::filesystem::path& path)
{
    struct stat info { };
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<unsigned long long>(info.st_dev);
}

} // namespace

std::optional<DriveInfo> LookUpDrive(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path existing = std::filesystem::absolute(folder, error);
    // Walks up to the nearest existing ancestor, e.g. /home/u/out/new → /home/u/out when "new" is
    // missing. Reaching a missing root gives nothing.
    while (!existing.empty() && !std::filesystem::exists(existing, error)) {
        if (existing == existing.parent_path())
            return std::nullopt;
        existing = existing.parent_path();
    }
    const auto device = DeviceOf(existing);
    if (!device)
        return std::nullopt;
    const std::filesystem::space_info space = std::filesystem::space(existing, error);
    if (error)
        return std::nullopt;
    DriveInfo drive;
    drive.device = *device;
    // 1 048 576 bytes per MB: 1 610 612 736 bytes available give 1536.
    drive.freeMB = std::floor(static_cast<double>(space.available) / 1048576.0);
    drive.totalMB = std::floor(static_cast<double>(space.capacity) / 1048576.0);
    // The mount point: the last parent on the same device.
    std::filesystem::path mount = existing;
    // Stops at the root, or where the parent is on another device or cannot be read.
    while (mount != mount.parent_path() && DeviceOf(mount.parent_path()) == device)
        mount = mount.parent_path();
    drive.mountPoint = mount.string();
    return drive;
}

} // namespace slidecaster
