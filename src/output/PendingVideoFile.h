// A video written under a temporary name beside its final one and renamed over it only once it is
// complete, so an earlier video is never lost to a run that fails or is stopped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace slidecaster {

class PendingVideoFile {
public:
    // Creates an empty file of its own beside `finalPath` (same folder, same extension, so the encoder
    // picks the same container): ".<name>.partial-<pid>-<n>.<ext>". Nothing when it cannot be created;
    // `errorNumber` then holds the reason (errno).
    static std::optional<PendingVideoFile> Create(const std::filesystem::path& finalPath, int& errorNumber);

    PendingVideoFile(PendingVideoFile&& other) noexcept;
    PendingVideoFile& operator=(PendingVideoFile&& other) noexcept;
    PendingVideoFile(const PendingVideoFile&) = delete;
    PendingVideoFile& operator=(const PendingVideoFile&) = delete;
    ~PendingVideoFile(); // removes the temporary file unless it was committed

    const std::string& TemporaryPath() const { return temporary_; }
    const std::string& FinalPath() const { return final_; }

    // Renames the temporary file to the final name: over an existing file only with `mayReplace`
    // (without it, a file that exists there stays and the result is EEXIST). 0 when done, else errno;
    // the temporary file is then still removed by the destructor.
    [[nodiscard]] int Commit(bool mayReplace);

private:
    PendingVideoFile(std::string temporary, std::string final);

    std::string temporary_;
    std::string final_;
    bool armed_ = true; // the temporary file is ours to remove
};

} // namespace slidecaster
