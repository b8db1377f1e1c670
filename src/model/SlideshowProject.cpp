// The project the user edits.
#include "model/SlideshowProject.h"

#include "model/Random.h"

namespace slidecaster {

SlideshowProject::SlideshowProject(const std::filesystem::path& programFolder) : effectSet(programFolder)
{
    SharedRandom().SeedWithTime();
}

} // namespace slidecaster
