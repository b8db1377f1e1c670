// Chooses the profile a video is made with.
#include "output/ProfileChoice.h"

#include "output/ProjectWiring.h"
#include "output/ResolutionTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

namespace slidecaster {
namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The extension of `file` without its dot; empty when it has none.
std::string ExtensionOf(const std::filesystem::path& file)
{
    // The extension comes with its dot, so "show.MP4" gives "MP4"; a name ending in a bare dot
    // gives a one-character extension and so an empty result.
    const std::string extension = file.extension().string();
    return extension.size() > 1 ? extension.substr(1) : std::string();
}

// The first profile of the current group that `fits`, made current; null when none does.
OutputProfile* FirstProfile(ProfileGroupSet& profiles, const std::function<bool(const OutputProfile&)>& fits)
{
    const ProfileGroup* group = profiles.CurrentGroup();
    if (!group)
        return nullptr;
    for (std::size_t i = 0; i < group->profiles.size(); ++i)
        if (fits(group->profiles[i])) {
            // The match is made current before it is returned, so the pointer returned is the
            // group's own element at that index.
            profiles.SetCurrentProfile(static_cast<std::int32_t>(i));
            return profiles.CurrentProfile();
        }
    return nullptr;
}

const char* RateOf(TvStandard standard)
{
    // Any standard other than PAL gets the NTSC rate.
    return standard == TvStandard::Pal ? "25" : "29.97";
}

bool Offers(const ProfileParameter& parameter, const std::string& value)
{
    return std::any_of(parameter.values.begin(), parameter.values.end(),
        [&](const ProfileValue& offered) { return offered.value == value; });
}

} // namespace

OutputProfile* ChooseProfile(
    ProfileGroupSet& profiles, const std::optional<std::string>& choice, std::string& error)
{
    const ProfileGroup* group = profiles.CurrentGroup();
    if (!group || group->profiles.empty()) {
        error = "no output profiles in the program folder";
        return nullptr;
    }
    if (!choice) {
        OutputProfile* current = profiles.CurrentProfile();
        if (!current)
            error = "no current output profile";
        return current;
    }
    // A choice made only of digits is taken as an index; "2x" or "DVD" fail the full-length parse
    // and stay -1, so they are looked up as descriptions instead.
    int index = -1;
    const char* end = choice->data() + choice->size();
    if (auto [ptr, ec] = std::from_chars(choice->data(), end, index); ec != std::errc() || ptr != end)
        index = -1;
    // This runs only while no index is known and stops at the first profile whose short or long
    // description equals the choice exactly.
    for (std::size_t i = 0; i < group->profiles.size() && index < 0; ++i) {
        const OutputProfile& profile = group->profiles[i];
        if (profile.shortDescription == *choice || profile.longDescription == *choice)
            index = static_cast<int>(i);
    }
    // A parsed index beyond the group, such as "7" with five profiles, is refused here; it is
    // never tried as a description.
    if (index < 0 || index >= static_cast<int>(group->profiles.size())) {
        error = "no profile \"" + *choice + "\" (see slidecaster-cli profiles)";
        return nullptr;
    }
    profiles.SetCurrentProfile(index);
    return profiles.CurrentProfile();
}

VideoFileChoice ChooseProfileForFile(
    ProfileGroupSet& profiles, const std::optional<std::string>& choice, const std::filesystem::path& file)
{
    VideoFileChoice chosen;
    chosen.file = file;
    const std::string extension = ExtensionOf(file);
    // With a named profile or a file without extension, the profile decides and the extension is
    // checked against it; otherwise the extension picks the profile.
    if (choice || extension.empty()) {
        chosen.profile = ChooseProfile(profiles, choice, chosen.error);
        if (!chosen.profile)
            return chosen;
        const std::string& wanted = chosen.profile->ext;
        if (extension.empty()) {
            // The profile's extension is appended to the file name, so "out" becomes "out.mp4".
            chosen.file += "." + wanted;
            chosen.note = "the video is written as " + chosen.file.string() + " (profile \""
                + chosen.profile->shortDescription + "\")";
        } else if (Lower(extension) != Lower(wanted)) {
            chosen.error = file.string() + " ends in ." + extension + ", but the profile \""
                + chosen.profile->shortDescription + "\" writes ." + wanted + " files";
            // The group's current profile stays as ChooseProfile set it; only the result is
            // refused.
            chosen.profile = nullptr;
        }
        return chosen;
    }
    // ChooseProfile is not called on this path, so the empty-group check is repeated here.
    if (!profiles.CurrentGroup() || profiles.CurrentGroup()->profiles.empty()) {
        chosen.error = "no output profiles in the program folder";
        return chosen;
    }
    chosen.profile = FirstProfile(
        profiles, [&](const OutputProfile& profile) { return Lower(profile.ext) == Lower(extension); });
    if (!chosen.profile) {
        chosen.error = "no profile writes ." + extension + " files (see slidecaster-cli profiles)";
        return chosen;
    }
    chosen.note = "profile \"" + chosen.profile->shortDescription + "\" for a ." + extension
        + " file (--profile chooses another)";
    return chosen;
}

TvStandard ProjectTvStandard(const SlideshowProject& project)
{
    // The first slideshow that has pictures decides, by its first picture; later pictures are not
    // consulted.
    for (const auto& show : project.slideshows)
        if (!show->pictures.empty())
            return show->pictures.front()->settings.Standard();
    return project.defaults.Standard();
}

OutputProfile* ProfileForTvStandard(ProfileGroupSet& profiles, TvStandard standard)
{
    OutputProfile* current = profiles.CurrentProfile();
    if (!current)
        return nullptr;
    const auto own = TvStandardOfFrameRate(current->videoFrameRate.current.value);
    // A frame rate other than "25" or "29.97" gives no standard, so such a profile is kept as it
    // is.
    if (!own || *own == standard)
        return current;

    const std::string rate = RateOf(standard);
    const OutputProfile from = *current;
    const FrameSizeEntry* size = FindFrameSize(from.videoSize.current.value);
    // A family member shares the format and extension and already has the target rate as its
    // current frame rate.
    auto family = [&](const OutputProfile& profile) {
        return profile.format == from.format && profile.ext == from.ext
            && profile.videoFrameRate.current.value == rate;
    };
    if (OutputProfile* same = FirstProfile(profiles, [&](const OutputProfile& profile) {
            return family(profile) && profile.videoSize.current.value == from.videoSize.current.value;
        }))
        return same;
    // Here the current profile itself is changed: its frame-rate parameter is switched to the
    // other standard's rate and it stays current.
    if (Offers(current->videoFrameRate, rate)) {
        SetParameterByText(current->videoFrameRate, rate);
        return current;
    }
    // Both frame sizes must be found in the resolution table; 720x576 and 720x480 match on their
    // width of 720.
    if (OutputProfile* sameWidth = FirstProfile(profiles, [&](const OutputProfile& profile) {
            const FrameSizeEntry* other = FindFrameSize(profile.videoSize.current.value);
            return family(profile) && size && other && other->width == size->width;
        }))
        return sameWidth;
    if (OutputProfile* any = FirstProfile(profiles, family))
        return any;
    // FirstProfile changes the current profile only on a match, so this is the profile the search
    // started from.
    return profiles.CurrentProfile();
}

const OutputProfile* ChooseProjectProfile(SlideshowProject& project, ProfileGroupSet& profiles,
    const std::optional<std::string>& choice, std::string& error)
{
    // The detected standard is written into the defaults first and read back for the
    // standard-based choice.
    project.defaults.tvStandard = ToInt(ProjectTvStandard(project));
    OutputProfile* profile = choice ? ChooseProfile(profiles, choice, error)
                                    : ProfileForTvStandard(profiles, project.defaults.Standard());
    if (!profile) {
        // ProfileForTvStandard returns null without setting `error`, so a message is supplied
        // here.
        if (error.empty())
            error = "no output profiles in the program folder";
        return nullptr;
    }
    ApplyOutputProfile(project, *profile);
    return profile;
}

} // namespace slidecaster
