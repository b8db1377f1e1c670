// The project the user edits: its slideshows, defaults, folders and transition catalogue.
#pragma once

#include "model/EffectSet.h"
#include "model/PictureSettings.h"
#include "model/ProjectPaths.h"
#include "model/Slideshow.h"

#include <memory>
#include <vector>

namespace slidecaster {

class SlideshowProject {
public:
    static constexpr int kMaxSlideshows = 50;

    // Seeds the shared random generator with the time.
    explicit SlideshowProject(const std::filesystem::path& programFolder);

    std::vector<std::unique_ptr<Slideshow>> slideshows;
    int currentSlideshow = -1;
    PictureSettings defaults;
    ProjectPaths paths;
    EffectSet effectSet;
    int totalFrames = 0;
    float estimatedSizeMB = 0.0f;
    bool modified = false;
};

} // namespace slidecaster
