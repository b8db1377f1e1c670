// One music track of a slideshow.
#pragma once

#include <cstdint>
#include <string>

namespace slidecaster {

struct AudioTrack {
    std::string sourceFile; // the only field stored in the project file
    std::string title; // file name without folder and extension
    std::string convertedFile; // the MPEG audio layer 2 copy in the temp folder
    std::int32_t startSeconds = 0;
    std::string startText = "00:00:00";
    std::int32_t durationSeconds = 0;
    std::string durationText = "00:00:00";
};

} // namespace slidecaster
