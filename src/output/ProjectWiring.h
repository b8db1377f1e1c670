// What a driver (the GUI, the command line) plugs into a project: its notifier, the run log, audio
// lengths from the audio converter module, and the current output profile's numbers.
#pragma once

#include "model/SlideshowProject.h"

#include <memory>

namespace slidecaster {

class ProfileGroupSet;
struct OutputProfile;

// Owns the services a project uses besides the driver's notifier; keep it alive as long as the project.
class ProjectWiring {
public:
    explicit ProjectWiring(Notifier& notifier);
    ~ProjectWiring();
    ProjectWiring(const ProjectWiring&) = delete;
    ProjectWiring& operator=(const ProjectWiring&) = delete;

    // Services and the current profile's numbers (when the profile groups load) into the project.
    void Attach(SlideshowProject& project);
    // The loaded profiles; null when they could not be loaded.
    ProfileGroupSet* Profiles() { return profiles_.get(); }

private:
    Notifier& notifier_;
    std::unique_ptr<ProfileGroupSet> profiles_;
};

// The numbers of a profile the model needs.
OutputProfileNumbers ProfileNumbers(const OutputProfile& profile);

// Makes `profile` the one the project's numbers, frame rate and size estimate follow.
void ApplyOutputProfile(SlideshowProject& project, const OutputProfile& profile);

// The project started in the program folder as the application starts it, with the wiring attached.
// `seed` >= 0 seeds the shared random generator and redraws the default effect, so random choices repeat.
void StartWiredProject(SlideshowProject& project, ProjectWiring& wiring, long long seed);

} // namespace slidecaster
