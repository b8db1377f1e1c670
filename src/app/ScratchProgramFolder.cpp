// A private program folder linked to the built one.
#include "app/ScratchProgramFolder.h"

#include "platform/BaseFolder.h"

#include <system_error>

namespace slidecaster {
namespace fs = std::filesystem;
namespace {

// What a run writes into its program folder: never shared with the real one.
bool WrittenByRuns(const std::string& name)
{
    return name.rfind("Project_", 0) == 0 || name == "log.txt" || name == "referenceFile.xml"
        || (name.rfind("project", 0) == 0 && fs::path(name).extension() == ".prg") || name == "temp"
        || name == "Output";
}

} // namespace

ScratchProgramFolder::ScratchProgramFolder(const fs::path& programFolder)
    : folder_(QDir::tempPath() + "/slidecaster-program-XXXXXX")
{
    std::error_code error;
    const fs::path source = fs::absolute(programFolder, error);
    for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!WrittenByRuns(name))
            fs::create_symlink(it->path(), Path() / name, error);
    }
    SetBaseFolder(Path());
}

ScratchProgramFolder::~ScratchProgramFolder()
{
    // The links go first, on their own, so removing the folder can never reach into the real one.
    std::error_code error;
    for (fs::directory_iterator it(Path(), error), end; !error && it != end; it.increment(error))
        if (it->is_symlink(error))
            fs::remove(it->path(), error);
}

fs::path ScratchProgramFolder::Path() const
{
    return fs::path(folder_.path().toStdString());
}

} // namespace slidecaster
