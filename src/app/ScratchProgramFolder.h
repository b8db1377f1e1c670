// A private program folder for tests, benchmarks and the screenshot tool: links to the built program
// folder's data, and its own place for project folders, preferences and the run log.
#pragma once

#include <QTemporaryDir>
#include <filesystem>

namespace slidecaster {

class ScratchProgramFolder {
public:
    // Links every entry of `programFolder` except what a run writes, and makes the scratch folder the
    // base folder of this process.
    explicit ScratchProgramFolder(const std::filesystem::path& programFolder);
    ~ScratchProgramFolder(); // removes the folder (links only, never their targets)
    ScratchProgramFolder(const ScratchProgramFolder&) = delete;
    ScratchProgramFolder& operator=(const ScratchProgramFolder&) = delete;

    std::filesystem::path Path() const;

private:
    QTemporaryDir folder_;
};

} // namespace slidecaster
