// A video written under a temporary name and renamed over its final name when complete.
#include "output/PendingVideoFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slidecaster {
namespace {

// The name's leading part in the temporary name, cut on a character boundary: the whole name must stay
// within the filesystem's limit even for a long final name.
std::string Leading(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

} // namespace

std::optional<PendingVideoFile> PendingVideoFile::Create(
    const std::filesystem::path& finalPath, int& errorNumber)
{
    static std::atomic<unsigned> counter { 0 };
    const std::filesystem::path folder = finalPath.parent_path().empty() ? "." : finalPath.parent_path();
    const std::string stem = Leading(finalPath.stem().string(), 100);
    const std::string extension = Leading(finalPath.extension().string(), 20);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + stem + ".partial-" + std::to_string(::getpid()) + "-"
            + std::to_string(counter.fetch_add(1)) + extension;
        const std::string temporary = (folder / name).string();
        // Exclusive, so the name is ours alone; 0666 so the finished video gets the user's usual mode.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            errorNumber = 0;
            return PendingVideoFile(temporary, finalPath.string());
        }
        if (errno != EEXIST) {
            errorNumber = errno;
            return std::nullopt;
        }
    }
    errorNumber = EEXIST;
    return std::nullopt;
}

PendingVideoFile::PendingVideoFile(std::string temporary, std::string final)
    : temporary_(std::move(temporary))
    , final_(std::move(final))
{
}

PendingVideoFile::PendingVideoFile(PendingVideoFile&& other) noexcept
    : temporary_(std::move(other.temporary_))
    , final_(std::move(other.final_))
    , armed_(other.armed_)
{
    other.armed_ = false;
}

PendingVideoFile& PendingVideoFile::operator=(PendingVideoFile&& other) noexcept
{
    if (this != &other) {
        if (armed_)
            ::unlink(temporary_.c_str());
        temporary_ = std::move(other.temporary_);
        final_ = std::move(other.final_);
        armed_ = other.armed_;
        other.armed_ = false;
    }
    return *this;
}

PendingVideoFile::~PendingVideoFile()
{
    if (armed_)
        ::unlink(temporary_.c_str());
}

int PendingVideoFile::Commit(bool mayReplace)
{
    if (!armed_)
        return EINVAL;
    int result = 0;
    if (mayReplace) {
        result = ::rename(temporary_.c_str(), final_.c_str());
    } else {
        // Atomic where the filesystem allows: a file that appears at the final name meanwhile is never
        // replaced.
        result = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, final_.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat existing { };
            if (::lstat(final_.c_str(), &existing) == 0 || errno != ENOENT)
                return EEXIST;
            result = ::rename(temporary_.c_str(), final_.c_str());
        }
    }
    if (result != 0)
        return errno;
    armed_ = false;
    return 0;
}

} // namespace slidecaster
