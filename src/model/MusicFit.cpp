// Fitting a slideshow's display times to the length of its music.
#include "model/MusicFit.h"

#include "model/Preferences.h"
#include "model/TimeText.h"

#include <algorithm>
#include <cstdint>

namespace slidecaster {
namespace {

// Narrows a 64-bit sum into 0 to INT32_MAX, so negative sums become 0 and huge ones saturate.
int Clamped(std::int64_t seconds)
{
    return static_cast<int>(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
}

// Seconds every picture after the first spends in its transition; the renderer counts a negative time as 0.
std::int64_t TransitionSecondsAfterFirst(const Slideshow& show)
{
    std::int64_t seconds = 0;
    for (std::size_t i = 1; i < show.pictures.size(); ++i)
        seconds += std::max(0, show.pictures[i]->settings.effect.transitionSeconds);
    return seconds;
}

} // namespace

int VideoSeconds(const Slideshow& show)
{
    if (show.pictures.empty())
        return 0;
    // Only the first picture's one second is counted, not its transition or display time; three
    // pictures whose later ones have transition 2 and display 5 give 1 + 7 + 7 = 15.
    std::int64_t seconds = 1; // the fade-in of the first picture
    for (std::size_t i = 1; i < show.pictures.size(); ++i) {
        const EffectInfo& effect = show.pictures[i]->settings.effect;
        seconds += std::max(0, effect.transitionSeconds) + std::max(0, effect.singleSeconds);
    }
    return Clamped(seconds);
}

int ProjectMusicSeconds(const SlideshowProject& project)
{
    if (project.slideshows.empty())
        return 0;
    std::int64_t seconds = 0;
    // Only the first slideshow's tracks are summed, and a negative duration counts as 0.
    for (const auto& track : project.slideshows.front()->tracks)
        seconds += std::max(0, track->durationSeconds);
    return Clamped(seconds);
}

MusicFitPlan PlanMusicFit(const Slideshow& show, int musicSeconds)
{
    MusicFitPlan plan;
    plan.musicSeconds = musicSeconds;
    if (show.pictures.empty())
        return plan;
    // The number of pictures whose display time is rendered, which is every picture but the first.
    const std::int64_t shown = static_cast<std::int64_t>(show.pictures.size()) - 1;
    const std::int64_t fixed = 1 + TransitionSecondsAfterFirst(show);
    plan.shortestVideoSeconds = Clamped(fixed + shown * kMinDisplaySeconds);
    plan.longestVideoSeconds = Clamped(fixed + shown * kMaxDisplaySeconds);
    if (musicSeconds <= 0) {
        plan.status = MusicFitStatus::NoMusic;
        return plan;
    }
    if (musicSeconds < plan.shortestVideoSeconds) {
        plan.status = MusicFitStatus::MusicTooShort;
        return plan;
    }
    if (musicSeconds > plan.longestVideoSeconds) {
        plan.status = MusicFitStatus::MusicTooLong;
        return plan;
    }
    // With one picture the bounds are equal (the fade-in alone) and the music matched them.
    const std::int64_t display = musicSeconds - fixed;
    // With a single picture there is nothing to divide by, so it keeps its own display time.
    const int each = shown > 0 ? static_cast<int>(display / shown)
                               : show.pictures.front()->settings.effect.singleSeconds;
    const std::int64_t longer = shown > 0 ? display % shown : 0;
    plan.displaySeconds.assign(show.pictures.size(), each);
    // The spare seconds start at index 1, because the first picture's display time is not
    // rendered.
    for (std::int64_t i = 1; i <= longer; ++i)
        ++plan.displaySeconds[static_cast<std::size_t>(i)];
    plan.status = MusicFitStatus::Fitted;
    return plan;
}

std::string DescribeMusicFit(const std::string& name, const MusicFitPlan& plan)
{
    const std::string music = TimeText(plan.musicSeconds);
    switch (plan.status) {
    case MusicFitStatus::Fitted: {
        // The range skips index 0 when there are several pictures, because that time is not
        // rendered; a Fitted plan always has at least one entry.
        const auto [shortest, longest]
            = std::minmax_element(plan.displaySeconds.begin() + (plan.displaySeconds.size() > 1 ? 1 : 0),
                plan.displaySeconds.end());
        std::string times = std::to_string(*shortest);
        if (*longest != *shortest)
            times += " to " + std::to_string(*longest);
        return name + ": fitted to the music (" + music + "), " + times + " s a picture";
    }
    case MusicFitStatus::NoPictures:
        return name + ": no pictures to fit to the music";
    case MusicFitStatus::NoMusic:
        return name + ": no music to fit the pictures to";
    case MusicFitStatus::MusicTooShort:
        return name + ": the music (" + music + ") is too short: with " + std::to_string(kMinDisplaySeconds)
            + " s a picture the video lasts " + TimeText(plan.shortestVideoSeconds);
    case MusicFitStatus::MusicTooLong:
        return name + ": the music (" + music + ") is too long: with " + std::to_string(kMaxDisplaySeconds)
            + " s a picture the video lasts " + TimeText(plan.longestVideoSeconds);
    }
    // Reached only for a status value outside the enum.
    return name;
}

// Plans every slideshow before touching any of them, so either all of them are fitted or none is
// changed; a project with no slideshows is refused.
MusicFitResult FitSlideshowsToMusic(SlideshowProject& project)
{
    MusicFitResult result;
    // The same music length is used for every slideshow.
    const int music = ProjectMusicSeconds(project);
    std::vector<MusicFitPlan> plans;
    for (const auto& show : project.slideshows) {
        plans.push_back(PlanMusicFit(*show, music));
        result.messages.push_back(DescribeMusicFit(show->name, plans.back()));
        if (plans.back().status != MusicFitStatus::Fitted)
            result.status = 1;
    }
    if (plans.empty())
        result.status = 1;
    if (result.status != 0)
        return result;
    for (std::size_t s = 0; s < plans.size(); ++s) {
        Slideshow& show = *project.slideshows[s];
        for (std::size_t i = 0; i < show.pictures.size(); ++i)
            show.pictures[i]->settings.effect.singleSeconds = plans[s].displaySeconds[i];
        show.RecalcTiming();
    }
    // The project is marked modified and recounted only on the path where the times were written.
    project.modified = true;
    project.CheckOutputSize();
    return result;
}

} // namespace slidecaster
