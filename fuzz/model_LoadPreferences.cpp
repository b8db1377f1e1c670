// Fuzz target: reading any bytes as the preferences file must neither crash nor hang, and always
// leave usable defaults.
#include "model/Preferences.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace slidecaster;

// Made once per process; the process id in the name keeps fuzzing processes that run side by side
// out of each other's files.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path()
            / ("fuzz-load-preferences-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    // Static, so every input loads into the project that the earlier inputs left behind.
    static SlideshowProject project(folder);
    const std::filesystem::path file = folder / "referenceFile.xml";
    {
        // Truncated so a short input keeps no tail of a longer one; the stream closes at the
        // brace, before the load reads the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    project.paths.baseFolder = folder.string();
    project.paths.preferenceFile = file.string();
    (void)LoadPreferences(project);
    const EffectInfo& effect = project.defaults.effect;
    // The defaults must stay within what the effects page offers: a transition, 1 to 60 seconds
    // per photo and 0 to 10 seconds per transition.
    if (!effect.transition || effect.singleSeconds < 1 || effect.singleSeconds > 60
        || effect.transitionSeconds < 0 || effect.transitionSeconds > 10)
        std::abort();
    for (int i = 0; i < EffectSet::kTemplateCount; ++i)
        if (!project.effectSet.Template(i))
            std::abort();
    return 0;
}
