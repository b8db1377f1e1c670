// `profiles`: the output profiles of the current group, as a table or as JSON.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/JsonString.h"
#include "output/ProfileGroup.h"
#include "output/ResolutionTable.h"
#include "platform/ProgramFolders.h"

#include <charconv>
#include <cstdio>

namespace slidecaster {
namespace {

// A number where the text is one, otherwise the text as a JSON string.
std::string JsonNumberOrText(const std::string& text)
{
    // The whole text must parse as one integer: "192" gives 192 and "007" gives 7. "192k", " 5",
    // "+5", an empty string or a value beyond long long's range stay quoted strings.
    long long value = 0;
    const char* end = text.data() + text.size();
    if (auto [ptr, ec] = std::from_chars(text.data(), end, value);
        ec == std::errc() && ptr == end && !text.empty())
        return std::to_string(value);
    return JsonString(text);
}

} // namespace

// Lists the current group's profiles. Any positional word is an error, and a missing or empty
// group gives status 1.
int RunProfilesCommand(int argc, char** argv)
{
    Arguments args(argc, argv, 2, {}, { "json" });
    if (!args.ok() || !args.positional().empty()) {
        std::fprintf(stderr, "slidecaster-cli: %s\n",
            args.ok() ? "profiles takes no further words" : args.error().c_str());
        return PrintUsage();
    }
    ProfileGroupSet profiles;
    (void)profiles.LoadProfileGroups(CurrentProgramFolders().data);
    const ProfileGroup* group = profiles.CurrentGroup();
    if (!group || group->profiles.empty()) {
        std::fprintf(stderr, "slidecaster-cli: no output profiles in %s\n",
            ProfileRoot(CurrentProgramFolders().data).c_str());
        return 1;
    }
    const bool json = args.Has("json");
    if (json)
        std::printf("{\"profiles\": [");
    for (std::size_t i = 0; i < group->profiles.size(); ++i) {
        const OutputProfile& p = group->profiles[i];
        // A frame size not found in the table is shown as 0x0.
        const FrameSizeEntry* size = FindFrameSize(p.videoSize.current.value);
        const int width = size ? size->width : 0;
        const int height = size ? size->height : 0;
        if (json) {
            // Each entry starts on its own line with a comma before every entry except the first.
            // "index" is the position within the group.
            std::printf(
                "%s\n  {\"index\": %zu, \"desc_s\": %s, \"desc_l\": %s, \"format\": %s, \"ext\": %s, "
                "\"width\": %d, \"height\": %d, \"frame_rate\": %s, \"video_codec\": %s, "
                "\"video_bitrate\": %s, \"audio_codec\": %s, \"audio_bitrate\": %s, \"sample_rate\": %s, "
                "\"channels\": %s}",
                i ? "," : "", i, JsonString(p.shortDescription).c_str(),
                JsonString(p.longDescription).c_str(), JsonString(p.format).c_str(),
                JsonString(p.ext).c_str(), width, height, JsonString(p.videoFrameRate.current.value).c_str(),
                JsonString(p.videoCodec.current.value).c_str(),
                JsonNumberOrText(p.videoBitrate.current.value).c_str(),
                JsonString(p.audioCodec.current.value).c_str(),
                JsonNumberOrText(p.audioBitrate.current.value).c_str(),
                JsonNumberOrText(p.audioSampleRate.current.value).c_str(),
                JsonNumberOrText(p.audioChannel.current.value).c_str());
        } else {
            std::printf("%2zu  %-34s %4dx%-4d %6s fps  %-10s %-10s .%s\n", i, p.longDescription.c_str(),
                width, height, p.videoFrameRate.current.value.c_str(), p.videoCodec.current.value.c_str(),
                p.audioCodec.current.value.c_str(), p.ext.c_str());
        }
    }
    if (json)
        std::printf("\n]}\n");
    return 0;
}

} // namespace slidecaster
