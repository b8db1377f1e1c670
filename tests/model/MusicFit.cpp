// Fitting display times to the music: lengths, the even spread, the limits and refusals that change nothing.
#include "model/MusicFit.h"

#include "ProjectFixture.h"
#include "model/Preferences.h"

#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing_support;

namespace {

// Every picture gets the same display time, and transitions are taken from the list in turn
// through the modulo, so { 2 } gives each picture 2 s and { 0, 1, 5, 10 } gives four pictures one
// value each. The list must hold at least one value, since its size is the divisor.
Slideshow MakeShow(int pictures, int display, std::vector<int> transitions)
{
    Slideshow show;
    for (int i = 0; i < pictures; ++i) {
        auto picture = std::make_unique<PictureItem>();
        picture->settings.effect.singleSeconds = display;
        picture->settings.effect.transitionSeconds
            = transitions[static_cast<std::size_t>(i) % transitions.size()];
        show.pictures.push_back(std::move(picture));
    }
    return show;
}

} // namespace

TEST(MusicFit, DisplayTimesForMusicLengths)
{
    // With five pictures and 2 s transitions the fixed part is 9 s, and the rest is split over the
    // four later pictures. So 41 gives 32 / 4 = 8 and 13 gives the shortest, 1; 249 gives the
    // longest, 60; 12 and 250 fall outside. 23 gives 14 = 4 x 3 + 2, and the two spare seconds go
    // to the second and third pictures. With transitions 0, 1, 5, 10, the value 29 - 1 - 16 = 12
    // spreads over three pictures as 4.
    struct Case {
        const char* what;
        int pictures, display;
        std::vector<int> transitions;
        int music;
        MusicFitStatus status;
        std::vector<int> times; // when fitted
    };
    // Five pictures, transitions of 2 s: the video is 1 + 4 x 2 + the four later display times.
    const Case cases[] = {
        { "music longer", 5, 3, { 2 }, 41, MusicFitStatus::Fitted, { 8, 8, 8, 8, 8 } },
        { "music shorter", 5, 3, { 2 }, 17, MusicFitStatus::Fitted, { 2, 2, 2, 2, 2 } },
        { "music equal", 5, 3, { 2 }, 21, MusicFitStatus::Fitted, { 3, 3, 3, 3, 3 } },
        { "remainder spread from the second picture", 5, 3, { 2 }, 23, MusicFitStatus::Fitted,
            { 3, 4, 4, 3, 3 } },
        { "uneven transitions kept", 4, 3, { 0, 1, 5, 10 }, 29, MusicFitStatus::Fitted, { 4, 4, 4, 4 } },
        { "shortest limit reached", 5, 3, { 2 }, 13, MusicFitStatus::Fitted, { 1, 1, 1, 1, 1 } },
        { "longest limit reached", 5, 3, { 2 }, 249, MusicFitStatus::Fitted, { 60, 60, 60, 60, 60 } },
        { "below the shortest", 5, 3, { 2 }, 12, MusicFitStatus::MusicTooShort, {} },
        { "above the longest", 5, 3, { 2 }, 250, MusicFitStatus::MusicTooLong, {} },
        { "no music", 5, 3, { 2 }, 0, MusicFitStatus::NoMusic, {} },
        { "one picture, one-second music", 1, 7, { 2 }, 1, MusicFitStatus::Fitted, { 7 } },
        { "one picture, longer music", 1, 7, { 2 }, 30, MusicFitStatus::MusicTooLong, {} },
        { "no pictures", 0, 3, { 2 }, 30, MusicFitStatus::NoPictures, {} },
    };
    // A single picture's video lasts 1 s whatever its display time. So only one-second music fits,
    // its 7 s is left as it was, and any longer music is refused as too long.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slideshow show = MakeShow(c.pictures, c.display, c.transitions);
        const MusicFitPlan plan = PlanMusicFit(show, c.music);
        EXPECT_EQ(plan.status, c.status);
        EXPECT_EQ(plan.displaySeconds, c.times);
        // Refusals carry no times, so only fitted plans are written back and replayed.
        if (plan.status != MusicFitStatus::Fitted)
            continue;
        // The plan goes into the pictures and is then measured with VideoSeconds. This checks it
        // against the same length rule the rest of the code uses, not against sums made here.
        for (std::size_t i = 0; i < show.pictures.size(); ++i)
            show.pictures[i]->settings.effect.singleSeconds = plan.displaySeconds[i];
        EXPECT_EQ(VideoSeconds(show), c.music);
        // Every fitted time, including the untouched one-picture case, must lie within the display
        // limits.
        for (int seconds : plan.displaySeconds) {
            EXPECT_GE(seconds, kMinDisplaySeconds);
            EXPECT_LE(seconds, kMaxDisplaySeconds);
        }
    }
}

TEST(MusicFit, RefusalsSayWhatTheVideoWouldLast)
{
    const Slideshow show = MakeShow(5, 3, { 2 });
    // A refusal reports the nearest length the limits allow: 1 s a picture gives 1 + 8 + 4 = 13 s,
    // and 60 s gives 1 + 8 + 240 = 249 s, shown as 00:04:09.
    EXPECT_EQ(DescribeMusicFit("Trip", PlanMusicFit(show, 12)),
        "Trip: the music (00:00:12) is too short: with 1 s a picture the video lasts 00:00:13");
    EXPECT_EQ(DescribeMusicFit("Trip", PlanMusicFit(show, 300)),
        "Trip: the music (00:05:00) is too long: with 60 s a picture the video lasts 00:04:09");
    // A fitted plan names its smallest and largest time, here 3 and 4 from the remainder case.
    EXPECT_EQ(DescribeMusicFit("Trip", PlanMusicFit(show, 23)),
        "Trip: fitted to the music (00:00:23), 3 to 4 s a picture");
}

class MusicFitProject : public ProjectTest {
protected:
    // Each picture file is written fresh and named after the slideshow plus its index, so files
    // never clash between shows. The reference is taken through the pointer the project holds, so
    // it stays valid when later shows are added.
    Slideshow& AddShow(const std::string& name, int pictures)
    {
        project.AddSlideshow(name);
        Slideshow& show = *project.slideshows.back();
        for (int i = 0; i < pictures; ++i)
            EXPECT_EQ(
                show.AddPicture(WritePicture(base / (name + std::to_string(i) + ".png")), project.defaults),
                0);
        return show;
    }
    std::string Song()
    {
        WriteText(base / "song.mp3", "65 seconds, as the fixture measures it");
        return base / "song.mp3";
    }
    // Display seconds in picture order, for comparing whole slideshows at once.
    std::vector<int> Times(const Slideshow& show)
    {
        std::vector<int> times;
        for (const auto& picture : show.pictures)
            times.push_back(picture->settings.effect.singleSeconds);
        return times;
    }
};

TEST_F(MusicFitProject, EverySlideshowTakesTheFirstSlideshowsMusic)
{
    project.defaults.effect.transitionSeconds = 2;
    Slideshow& first = AddShow("first", 5);
    Slideshow& second = AddShow("second", 3);
    // Only the first slideshow gets music; the fit takes its length and applies it to every
    // slideshow.
    ASSERT_EQ(first.AddAudio(Song(), project.paths.projectFolder), 0); // 65 s
    // Cleared so that the check at the end shows the fit itself marks the project as changed.
    project.modified = false;

    const MusicFitResult result = FitSlideshowsToMusic(project);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(VideoSeconds(first), 65);
    EXPECT_EQ(VideoSeconds(second), 65);
    // Three pictures: 1 + 2 x 2 + 2 x d = 65 gives d = 30, and the first picture also takes 30.
    EXPECT_EQ(Times(second), (std::vector<int> { 30, 30, 30 }));
    EXPECT_TRUE(project.modified);
    ASSERT_EQ(result.messages.size(), 2u);
    // Since the smallest and largest time are both 30, the message names one value instead of a
    // range.
    EXPECT_EQ(result.messages[1], "second: fitted to the music (00:01:05), 30 s a picture");
}

TEST_F(MusicFitProject, OneSlideshowOutOfReachChangesNothing)
{
    project.defaults.effect.singleSeconds = 3;
    project.defaults.effect.transitionSeconds = 2;
    Slideshow& first = AddShow("first", 5);
    Slideshow& many = AddShow("many", 30); // at least 1 + 29 x 3 = 88 s: more than 65
    ASSERT_EQ(first.AddAudio(Song(), project.paths.projectFolder), 0);
    project.modified = false;
    // Recorded to show that a refused fit leaves derived counts alone, not only the times.
    const int frames = many.frameCount;

    const MusicFitResult result = FitSlideshowsToMusic(project);
    // One slideshow out of reach refuses the whole fit, so even the first show, which alone would
    // fit, keeps its 3 s.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Times(first), std::vector<int>(5, 3));
    EXPECT_EQ(Times(many), std::vector<int>(30, 3));
    EXPECT_EQ(many.frameCount, frames);
    EXPECT_FALSE(project.modified);
    ASSERT_EQ(result.messages.size(), 2u);
    EXPECT_NE(result.messages[1].find("too short"), std::string::npos) << result.messages[1];
}

TEST_F(MusicFitProject, NoMusicChangesNothing)
{
    // No slideshow has a track, so there is no length to fit to, and the status is 1 as for any
    // refusal.
    AddShow("silent", 3);
    project.modified = false;
    const MusicFitResult result = FitSlideshowsToMusic(project);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.messages, (std::vector<std::string> { "silent: no music to fit the pictures to" }));
    EXPECT_FALSE(project.modified);
}
