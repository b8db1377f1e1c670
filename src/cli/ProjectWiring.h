// What the command line plugs into a project: messages on standard error, the run log, audio lengths
// from the audio converter module, and the current output profile's numbers.
#pragma once

#include "model/SlideshowProject.h"

#include <memory>

namespace slidecaster {

class ProfileGroupSet;
struct OutputProfile;

// Prints every message to standard error, one line each, prefixed with the program name.
class StderrNotifier final : public Notifier {
public:
    void Notify(NoticeKind kind, std::string_view text) override;
};

// Owns the services a command's project uses; keep it alive as long as the project.
class ProjectWiring {
public:
    ProjectWiring();
    ~ProjectWiring();

    // Services and the current profile's numbers (when the profile groups load) into the project.
    void Attach(SlideshowProject& project);
    // The loaded profiles; null when they could not be loaded.
    ProfileGroupSet* Profiles() { return profiles_.get(); }

private:
    StderrNotifier notifier_;
    std::unique_ptr<ProfileGroupSet> profiles_;
};

// The numbers of a profile the model needs.
OutputProfileNumbers ProfileNumbers(const OutputProfile& profile);

// The project started in the program folder as the application starts it, with the wiring attached.
// `seed` >= 0 seeds the shared random generator and redraws the default effect, so random choices repeat.
void StartCommandProject(SlideshowProject& project, ProjectWiring& wiring, long long seed);

// Text as a JSON string literal.
std::string JsonString(std::string_view text);

} // namespace slidecaster
