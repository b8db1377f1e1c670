// What a driver plugs into a project: messages, run log, audio lengths and profile numbers.
#include "output/ProjectWiring.h"

#include "model/Random.h"
#include "model/WorkingFolders.h"
#include "output/AudioPreparation.h"
#include "output/ProfileGroup.h"
#include "output/RunLog.h"
#include "platform/ProgramFolders.h"

#include <charconv>

namespace slidecaster {
namespace {

// Reads the leading number of a bitrate text as an int, so "192k" gives 192; text with no leading
// number gives 0, because from_chars leaves `value` untouched when it fails.
int Kbps(const std::string& text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

ProjectWiring::ProjectWiring(Notifier& notifier)
    : notifier_(notifier)
    , profiles_(std::make_unique<ProfileGroupSet>())
{
    // The set is dropped only when loading fails and no current profile is left either; a failed
    // load that still has a current profile keeps the set, so Profiles() stays non-null.
    if (!profiles_->LoadProfileGroups(CurrentProgramFolders().data) && !profiles_->CurrentProfile())
        profiles_.reset();
}

ProjectWiring::~ProjectWiring() = default;

OutputProfileNumbers ProfileNumbers(const OutputProfile& profile)
{
    return { profile.shortDescription, profile.ext, profile.videoFrameRate.current.value,
        Kbps(profile.videoBitrate.current.value), Kbps(profile.audioBitrate.current.value) };
}

void ProjectWiring::Attach(SlideshowProject& project)
{
    // The project holds a pointer to the driver's notifier, so that notifier must outlive the
    // project, not just this wiring.
    project.services.notifier = &notifier_;
    project.services.log = [](std::string_view message) { WriteLog(message); };
    project.services.measureAudioLength = MeasureAudioLength;
    // Without a loaded set or a current profile, project.profile keeps whatever it already held.
    if (profiles_)
        if (const OutputProfile* profile = profiles_->CurrentProfile())
            project.profile = ProfileNumbers(*profile);
}

void ApplyOutputProfile(SlideshowProject& project, const OutputProfile& profile)
{
    project.profile = ProfileNumbers(profile);
    project.ApplyAdvancedSettings(profile.videoFrameRate.current.value);
}

void StartWiredProject(SlideshowProject& project, ProjectWiring& wiring, long long seed)
{
    // Attaching comes first, so the project already has its services and profile numbers when
    // StartUpProject runs.
    wiring.Attach(project);
    StartUpProject(project, CurrentProgramFolders());
    if (seed >= 0) {
        // The cast wraps seeds above the 32-bit range: 4294967297 seeds 1.
        SharedRandom().Seed(static_cast<std::uint32_t>(seed));
        project.SetDefaultEffectFromPreferences();
    }
}

} // namespace slidecaster
