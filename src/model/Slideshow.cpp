// A slideshow's derived timing: picture start times, frame count and track starts.
#include "model/Slideshow.h"

#include "model/TimeText.h"

namespace slidecaster {

void Slideshow::RecalcTiming()
{
    frameCount = 0;
    if (pictures.empty())
        return;
    const float rate = ModelFrameRate(pictures.front()->settings.Standard());
    // Single-precision arithmetic truncated toward zero, step by step, as the counts were always made.
    for (auto& picture : pictures) {
        picture->startSeconds = static_cast<std::int32_t>(static_cast<float>(frameCount) / rate);
        picture->startText = TimeText(picture->startSeconds);
        const EffectInfo& effect = picture->settings.effect;
        frameCount = static_cast<std::int32_t>(
            static_cast<float>(effect.singleSeconds + effect.transitionSeconds) * rate + static_cast<float>(frameCount));
    }
    if (frameCount != 0) {
        frameCount = static_cast<std::int32_t>(static_cast<float>(frameCount) + rate);
        const int overlap = pictures.back()->settings.effect.transitionSeconds +
                            pictures.front()->settings.effect.singleSeconds;
        frameCount = static_cast<std::int32_t>(static_cast<float>(frameCount) - static_cast<float>(overlap) * rate);
    }
}

void Slideshow::RecalcAudioStarts()
{
    std::int32_t start = 0;
    for (auto& track : tracks) {
        track->startSeconds = start;
        track->startText = TimeText(start);
        start += track->durationSeconds;
    }
}

} // namespace slidecaster
