// The per-slideshow reading of the job's progress.
#include "app/SlideshowProgress.h"

#include <algorithm>

namespace slidecaster {

SlideshowProgress::SlideshowProgress(std::vector<Slideshow> slideshows)
    : slideshows_(std::move(slideshows))
{
    // A negative frame count adds nothing to the total.
    for (const Slideshow& slideshow : slideshows_)
        total_ += std::max<std::int64_t>(slideshow.frames, 0);
}

SlideshowProgress::Reading SlideshowProgress::Update(int position, double seconds)
{
    Reading reading;
    for (const Slideshow& slideshow : slideshows_)
        reading.count += slideshow.frames > 0 ? 1 : 0;
    // With no frames at all, the reading keeps index -1.
    if (total_ <= 0)
        return reading;
    const std::int64_t clamped = std::clamp(position, 0, 65535);
    // Maps the position onto frames. With a total of 1000, position 32767 gives 499.
    reading.framesDone = clamped * total_ / 65535;

    std::int64_t before = 0;
    for (std::size_t i = 0; i < slideshows_.size(); ++i) {
        const std::int64_t frames = slideshows_[i].frames;
        if (frames <= 0)
            continue;
        ++reading.ordinal;
        // The last slideshow also takes the end of the range.
        if (reading.framesDone < before + frames || reading.ordinal == reading.count) {
            reading.index = static_cast<int>(i);
            reading.name = slideshows_[i].name;
            reading.percent = static_cast<int>(
                std::clamp<std::int64_t>((reading.framesDone - before) * 100 / frames, 0, 100));
            break;
        }
        before += frames;
    }

    // The clock starts at the first update that has frames done, so time spent before the first
    // frame does not lower the rate.
    if (!clockStarted_ && reading.framesDone > 0) {
        clockStarted_ = true;
        startSeconds_ = seconds;
        startFrames_ = reading.framesDone;
    }
    // Before half a second has passed, and between updates, the last computed rate is reported
    // again.
    if (clockStarted_ && seconds - startSeconds_ >= 0.5)
        lastRate_ = static_cast<double>(reading.framesDone - startFrames_) / (seconds - startSeconds_);
    reading.framesPerSecond = lastRate_;
    return reading;
}

} // namespace slidecaster
