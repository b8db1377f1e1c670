// Which profile a video is made with: the file's extension, the profile named, the project's TV standard.
#include "output/ProfileChoice.h"

#include <gtest/gtest.h>

using namespace slidecaster;

namespace {

// The profiles the program folder ships, current profile DVD NTSC.
ProfileGroupSet ShippedProfiles()
{
    // Each call loads a fresh set from the program folder, so a profile made current in one case
    // never carries into the next one. A failed load is recorded as a test failure, but the set is
    // still returned.
    ProfileGroupSet profiles;
    EXPECT_TRUE(profiles.LoadProfileGroups(SLIDECASTER_PROGRAM_DIR));
    return profiles;
}

// Relies on ChooseProfile making the named profile current. A null result fails with the chooser's
// own error text.
void MakeCurrent(ProfileGroupSet& profiles, const std::string& name)
{
    std::string error;
    ASSERT_NE(ChooseProfile(profiles, name, error), nullptr) << error;
}

} // namespace

// Each case pairs a file path and an optional --profile name with the profile expected, the path
// actually written and a fragment of the note or refusal.
TEST(ProfileChoice, AVideoFileAndItsProfileAgree)
{
    struct Case {
        const char* file;
        std::optional<std::string> profile; // --profile
        const char* chosen; // desc_s; null when refused
        const char* written; // the file written
        const char* message; // a piece of the note, or of the refusal
    };
    // The extension is matched without regard to case (.MP4 finds the MP4 profile). A path with no
    // extension takes the current profile's, so /v/clip becomes /v/clip.mpg under DVD NTSC. An
    // unknown extension, an unknown name, or a named profile whose extension differs from the
    // file's is refused.
    const Case cases[] = {
        { "/v/holiday.mp4", {}, "H.264 MP4 640x480", "/v/holiday.mp4",
            "profile \"H.264 MP4 640x480\" for a .mp4 file" },
        { "/v/holiday.MP4", {}, "H.264 MP4 640x480", "/v/holiday.MP4", "for a .MP4 file" },
        { "/v/party.mpg", {}, "DVD NTSC", "/v/party.mpg", "profile \"DVD NTSC\"" },
        { "/v/clip.avi", {}, "MPEG-4 AVI", "/v/clip.avi", "MPEG-4 AVI" },
        { "/v/phone.3gp", {}, "3GP", "/v/phone.3gp", "3GP" },
        { "/v/clip", {}, "DVD NTSC", "/v/clip.mpg", "written as /v/clip.mpg" },
        { "/v/clip.xyz", {}, nullptr, "", "no profile writes .xyz files" },
        { "/v/holiday.mp4", "DVD PAL", nullptr, "",
            "/v/holiday.mp4 ends in .mp4, but the profile \"DVD PAL\" writes .mpg" },
        { "/v/holiday", "DVD PAL", "DVD PAL", "/v/holiday.mpg",
            "written as /v/holiday.mpg (profile \"DVD PAL\")" },
        { "/v/holiday.MPG", "DVD PAL", "DVD PAL", "/v/holiday.MPG", "" },
        { "/v/holiday.mp4", "H.264 MP4 720p 25", "H.264 MP4 720p 25", "/v/holiday.mp4", "" },
        { "/v/holiday.mp4", "no such profile", nullptr, "", "no profile \"no such profile\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.profile.value_or("(no --profile)"));
        // Rebuilt for every case, so DVD NTSC is current at the start of each one.
        ProfileGroupSet profiles = ShippedProfiles();
        const VideoFileChoice choice = ChooseProfileForFile(profiles, c.profile, c.file);
        // A refusal yields a null profile, and the reason is only in error; note and file are not
        // checked here.
        if (!c.chosen) {
            EXPECT_EQ(choice.profile, nullptr);
            EXPECT_NE(choice.error.find(c.message), std::string::npos) << choice.error;
            continue;
        }
        ASSERT_NE(choice.profile, nullptr) << choice.error;
        EXPECT_EQ(choice.profile->shortDescription, c.chosen);
        // The chosen profile also becomes the set's current profile, not just the returned one.
        EXPECT_EQ(choice.profile, profiles.CurrentProfile());
        EXPECT_EQ(choice.file, c.written);
        // An empty fragment means no note at all. That holds when the user named the profile and
        // the file already had its extension, e.g. /v/holiday.MPG with DVD PAL.
        if (*c.message)
            EXPECT_NE(choice.note.find(c.message), std::string::npos) << choice.note;
        else
            EXPECT_EQ(choice.note, ""); // nothing was chosen that the user did not name
    }
}

// ProfileForTvStandard moves from the current profile to its counterpart in the project's
// standard, which shows in the frame rate: 25 for PAL, 29.97 for NTSC.
TEST(ProfileChoice, AProjectIsMadeInItsOwnTvStandard)
{
    const struct {
        const char* current;
        TvStandard standard;
        const char* chosen;
        const char* frameRate;
    } cases[] = {
        { "DVD NTSC", TvStandard::Pal, "DVD PAL", "25" },
        { "DVD PAL", TvStandard::Ntsc, "DVD NTSC", "29.97" },
        { "VCD NTSC", TvStandard::Pal, "VCD PAL", "25" },
        { "SVCD PAL", TvStandard::Ntsc, "SVCD NTSC", "29.97" },
        { "H.264 MP4 720p 29.97", TvStandard::Pal, "H.264 MP4 720p 25", "25" },
        { "H.264 MP4 1080p 25", TvStandard::Ntsc, "H.264 MP4 1080p 29.97", "29.97" },
        { "H.264 MP4 640x480", TvStandard::Pal, "H.264 MP4 640x480", "25" }, // no sibling: its own list
        { "MPEG-4 AVI", TvStandard::Pal, "MPEG-4 AVI", "25" },
        { "DVD NTSC", TvStandard::Ntsc, "DVD NTSC", "29.97" }, // already the project's
        { "3GP", TvStandard::Pal, "3GP", "15" }, // 15 fps belongs to neither standard
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + (c.standard == TvStandard::Pal ? " for PAL" : " for NTSC"));
        ProfileGroupSet profiles = ShippedProfiles();
        // Made current first, because ProfileForTvStandard starts from the current profile rather
        // than from the DVD NTSC default.
        MakeCurrent(profiles, c.current);
        const OutputProfile* chosen = ProfileForTvStandard(profiles, c.standard);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->shortDescription, c.chosen);
        // For H.264 MP4 640x480 and MPEG-4 AVI the description stays the same, yet the rate still
        // becomes 25, picked from the profile's own list of frame-rate values. 3GP keeps 15.
        EXPECT_EQ(chosen->videoFrameRate.current.value, c.frameRate);
        // As with ChooseProfile, the result is left as the set's current profile.
        EXPECT_EQ(chosen, profiles.CurrentProfile());
    }
}

// The preferences say NTSC while the only picture says PAL. Without --profile the picture wins and
// DVD PAL (25) is chosen. With "DVD NTSC" named, the name wins over the picture.
TEST(ProfileChoice, TheProjectsPicturesDecideUnlessAProfileIsNamed)
{
    for (const std::optional<std::string>& named :
        { std::optional<std::string>(), std::optional<std::string>("DVD NTSC") }) {
        SCOPED_TRACE(named.value_or("(no --profile)"));
        SlideshowProject project { SLIDECASTER_PROGRAM_DIR };
        project.defaults.tvStandard = ToInt(TvStandard::Ntsc); // the preferences' standard
        auto show = std::make_unique<Slideshow>();
        auto picture = std::make_unique<PictureItem>();
        picture->settings.tvStandard = ToInt(TvStandard::Pal);
        show->pictures.push_back(std::move(picture));
        project.slideshows.push_back(std::move(show));
        ProfileGroupSet profiles = ShippedProfiles(); // current: DVD NTSC
        std::string error;
        const OutputProfile* chosen = ChooseProjectProfile(project, profiles, named, error);
        ASSERT_NE(chosen, nullptr) << error;
        const char* rate = named ? "29.97" : "25";
        EXPECT_EQ(chosen->shortDescription, named ? "DVD NTSC" : "DVD PAL");
        // ChooseProjectProfile also records the chosen profile's numbers in project.profile; its
        // frame rate is checked against the choice.
        ASSERT_TRUE(project.profile.has_value());
        EXPECT_EQ(project.profile->frameRate, rate);
        // The picture's own standard is rewritten to follow the chosen profile. This test reads 0
        // as NTSC and 1 as PAL, so it becomes 0 after DVD NTSC and stays 1 after DVD PAL.
        EXPECT_EQ(project.slideshows[0]->pictures[0]->settings.tvStandard, named ? 0 : 1);
    }
}
