// Fitting a slideshow to its music: display times chosen so that the video lasts as long as the music.
#pragma once

#include "model/SlideshowProject.h"

#include <string>
#include <vector>

namespace slidecaster {

// The length of a slideshow's video in whole seconds, counted as the frame clock renders it: the first
// picture's one-second fade-in, then every further picture's transition and display time. 0 when empty.
int VideoSeconds(const Slideshow& show);

// The music every video carries: the first slideshow's tracks, in whole seconds.
int ProjectMusicSeconds(const SlideshowProject& project);

enum class MusicFitStatus { Fitted, NoPictures, NoMusic, MusicTooShort, MusicTooLong };

// New display times for one slideshow. Transition times stay; the seconds left for display are spread
// evenly, the first pictures taking one second more when they do not divide. The first picture's own
// display time is not rendered (it fades in for one second): it gets the common time too.
struct MusicFitPlan {
    MusicFitStatus status = MusicFitStatus::NoPictures;
    int musicSeconds = 0;
    int shortestVideoSeconds = 0; // every picture at the shortest display time
    int longestVideoSeconds = 0; // every picture at the longest display time
    std::vector<int> displaySeconds; // one per picture when Fitted
};
MusicFitPlan PlanMusicFit(const Slideshow& show, int musicSeconds);

// One line for the user: what was set, or why nothing was.
std::string DescribeMusicFit(const std::string& slideshowName, const MusicFitPlan& plan);

struct MusicFitResult {
    int status = 0; // 0 every slideshow fitted; 1 refused: nothing was changed
    std::vector<std::string> messages; // one per slideshow
};

// Fits every slideshow of the project to the project's music, or, when any of them cannot be fitted
// within the display-time limits (or there is no music), changes nothing. The project is marked
// modified and its size estimate recounted when times change.
MusicFitResult FitSlideshowsToMusic(SlideshowProject& project);

} // namespace slidecaster
