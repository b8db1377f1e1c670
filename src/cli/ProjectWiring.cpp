// What the command line plugs into a project: messages, run log, audio lengths and profile numbers.
#include "cli/ProjectWiring.h"

#include "model/Random.h"
#include "model/WorkingFolders.h"
#include "output/AudioPreparation.h"
#include "output/ProfileGroup.h"
#include "output/RunLog.h"
#include "platform/BaseFolder.h"

#include <charconv>
#include <cstdio>

namespace slidecaster {
namespace {

// Parses the leading digits of a bitrate text; "128k" gives 128, and empty or non-numeric text
// leaves the value at 0.
int Kbps(const std::string& text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

void StderrNotifier::Notify(NoticeKind, std::string_view text)
{
    std::fprintf(stderr, "slidecaster-cli: %.*s\n", static_cast<int>(text.size()), text.data());
}

// The profile set is dropped only when loading reports failure and no current profile is available
// either, so Profiles() then returns null.
ProjectWiring::ProjectWiring()
    : profiles_(std::make_unique<ProfileGroupSet>())
{
    if (!profiles_->LoadProfileGroups(BaseFolder()) && !profiles_->CurrentProfile())
        profiles_.reset();
}

ProjectWiring::~ProjectWiring() = default;

OutputProfileNumbers ProfileNumbers(const OutputProfile& profile)
{
    return { profile.shortDescription, profile.ext, profile.videoFrameRate.current.value,
        Kbps(profile.videoBitrate.current.value), Kbps(profile.audioBitrate.current.value) };
}

// When no profile is loaded or none is current, project.profile keeps whatever it already held.
void ProjectWiring::Attach(SlideshowProject& project)
{
    project.services.notifier = &notifier_;
    project.services.log = [](std::string_view message) { WriteLog(message); };
    project.services.measureAudioLength = MeasureAudioLength;
    if (profiles_)
        if (const OutputProfile* profile = profiles_->CurrentProfile())
            project.profile = ProfileNumbers(*profile);
}

// The wiring is attached before start-up, so the project's services are in place while it starts.
void StartCommandProject(SlideshowProject& project, ProjectWiring& wiring, long long seed)
{
    wiring.Attach(project);
    StartUpProject(project, BaseFolder().string());
    // A seed above 2^32 - 1 wraps when cast; the default effect is redrawn after seeding so it
    // comes from the seeded generator.
    if (seed >= 0) {
        SharedRandom().Seed(static_cast<std::uint32_t>(seed));
        project.SetDefaultEffectFromPreferences();
    }
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace slidecaster
