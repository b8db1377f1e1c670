// Fuzz target: reading any bytes as a project file must neither crash, hang nor leave the project
// inconsistent.
#include "model/ProjectFile.h"
#include "model/WorkingFolders.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace slidecaster;

namespace {

const std::filesystem::path& Scratch()
{
    static const std::filesystem::path folder = [] {
        auto path
            = std::filesystem::temp_directory_path() / ("fuzz-load-project-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "Project_1" / "temp");
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SlideshowProject project(Scratch());
    const std::filesystem::path file = Scratch() / "fuzz.prg";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ProjectPaths& paths = project.paths;
    paths.baseFolder = Scratch().string();
    // In a folder that does not exist: the loader's preferences round trip fails fast instead of writing
    // and syncing a file on every input.
    paths.preferenceFile = (Scratch() / "absent" / "referenceFile.xml").string();
    paths.projectFolder = (Scratch() / "Project_1").string();
    paths.defaultMusic = (Scratch() / "default.mp3").string();
    SetWorkingFolder(project, paths.projectFolder);

    (void)OpenProject(project, file.string());
    for (const auto& show : project.slideshows)
        if (show->pictures.empty())
            std::abort();
    if (project.slideshows.empty() ? project.currentSlideshow != -1
                                   : project.currentSlideshow >= static_cast<int>(project.slideshows.size()))
        std::abort();
    (void)ProjectText(project);
    return 0;
}
