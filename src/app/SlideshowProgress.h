// Which slideshow a job is making, how far into it and how fast, read from the job's overall position
// (each slideshow's share of the 0..65535 range follows its frames).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace slidecaster {

class SlideshowProgress {
public:
    struct Slideshow {
        QString name;
        std::int64_t frames = 0; // as the encoder emits them; 0 for one that makes no video
    };
    struct Reading {
        int index = -1; // -1 before the job has slideshows to show
        int count = 0; // slideshows that make a video
        int ordinal = 0; // 1-based place of `index` among those
        QString name;
        int percent = 0; // of that slideshow
        std::int64_t framesDone = 0; // of the whole job
        double framesPerSecond = 0; // since the first frame; 0 until half a second of frames is in
    };

    explicit SlideshowProgress(std::vector<Slideshow> slideshows = {});
    // The job at `position` (0..65535), `seconds` after some fixed start.
    Reading Update(int position, double seconds);

private:
    std::vector<Slideshow> slideshows_;
    std::int64_t total_ = 0;
    bool clockStarted_ = false;
    double startSeconds_ = 0;
    std::int64_t startFrames_ = 0;
    double lastRate_ = 0;
};

} // namespace slidecaster
