// Slideshow timing: picture start times, frame counts, track starts and time texts.
#include "model/Slideshow.h"
#include "model/TimeText.h"

#include <gtest/gtest.h>

using namespace slidecaster;

namespace {

// Builds a slideshow of identical pictures that share one TV standard, display time and transition
// time, so each case's expected timing follows from a single per-picture length.
Slideshow MakeShow(int pictures, int tvStandard, int display, int transition)
{
    Slideshow show;
    for (int i = 0; i < pictures; ++i) {
        auto picture = std::make_unique<PictureItem>();
        picture->settings.tvStandard = tvStandard;
        picture->settings.effect.singleSeconds = display;
        picture->settings.effect.transitionSeconds = transition;
        show.pictures.push_back(std::move(picture));
    }
    return show;
}

} // namespace

TEST(Timing, FrameCountsAndStarts)
{
    struct Case {
        int pictures, tv, display, transition, frames;
        std::vector<int> starts;
    };
    // Each row gives the frame count RecalcTiming should produce and the start second of each
    // picture. The starts step by display plus transition, 3 + 2 = 5 seconds.
    const Case cases[] = {
        { 3, 1, 3, 2, 275, { 0, 5, 10 } }, // 375 + 25 - 125
        { 1, 0, 3, 2, 28, { 0 } }, // 149 -> 178 -> 28 at 29.97
        { 0, 1, 3, 2, 0, {} }, // empty slideshow
        { 2, 7, 3, 2, 150, { 0, 5 } }, // any non-zero standard is PAL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictures << " pictures, tv " << c.tv);
        Slideshow show = MakeShow(c.pictures, c.tv, c.display, c.transition);
        show.RecalcTiming();
        EXPECT_EQ(show.frameCount, c.frames);
        // Only the listed starts are checked, so the empty slideshow checks none.
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(show.pictures[i]->startSeconds, c.starts[i]);
    }
}

TEST(Timing, ZeroLengthPicturesGiveNoFrames)
{
    // Zero display and zero transition seconds give the two pictures no length at all.
    Slideshow show = MakeShow(2, 1, 0, 0);
    show.RecalcTiming();
    EXPECT_EQ(show.frameCount, 0);
}

TEST(Timing, TrackStartsAndTimeTexts)
{
    Slideshow show;
    for (int seconds : { 65, 30, 10 }) {
        auto track = std::make_unique<AudioTrack>();
        track->durationSeconds = seconds;
        show.tracks.push_back(std::move(track));
    }
    // Each track starts where the tracks before it end: 65 seconds gives the second track
    // "00:01:05", and 65 + 30 = 95 seconds gives the third.
    show.RecalcAudioStarts();
    EXPECT_EQ(show.tracks[0]->startText, "00:00:00");
    EXPECT_EQ(show.tracks[1]->startText, "00:01:05");
    EXPECT_EQ(show.tracks[2]->startSeconds, 95);
    // 3 * 3600 + 7 * 60 + 9 = 11229 seconds, which formats as two-digit hours, minutes and
    // seconds.
    EXPECT_EQ(TimeText(3 * 3600 + 7 * 60 + 9), "03:07:09");
}
