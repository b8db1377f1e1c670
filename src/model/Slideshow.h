// A slideshow: an ordered list of pictures and music tracks, with its derived timing.
#pragma once

#include "model/AudioTrack.h"
#include "model/PictureItem.h"

#include <memory>
#include <string>
#include <vector>

namespace slidecaster {

class Slideshow {
public:
    static constexpr std::size_t kMaxNameLength = 15;

    std::string name;
    std::vector<std::unique_ptr<PictureItem>> pictures;
    std::vector<std::unique_ptr<AudioTrack>> tracks;
    std::string videoStreamFile;
    std::string joinedAudioFile;
    std::string rawVideoFile;
    std::string outputFile;
    std::string coverFile;
    std::int32_t frameCount = 0;
    std::int32_t position = 0;
    std::int32_t coverIndex = 0;

    // Start time of every picture and the frame count, at the first picture's TV standard.
    void RecalcTiming();
    // Running start of every track.
    void RecalcAudioStarts();
};

} // namespace slidecaster
