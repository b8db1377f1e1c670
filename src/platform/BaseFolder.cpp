// The base folder of the running program.
#include "platform/BaseFolder.h"

#include <mutex>

namespace slidecaster {
namespace {

std::mutex g_mutex;
std::filesystem::path g_override;

} // namespace

std::filesystem::path BaseFolder()
{
    {
        // The lock covers only the override; the system lookups below need no lock.
        std::lock_guard lock(g_mutex);
        if (!g_override.empty())
            return g_override;
    }
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the current working directory serves; should that fail too, the
    // result is an empty path.
    if (error)
        return std::filesystem::current_path(error);
    return exe.parent_path();
}

void SetBaseFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_mutex);
    g_override = folder;
}

} // namespace slidecaster
