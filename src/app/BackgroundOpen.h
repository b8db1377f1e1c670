// Opening a project file on a worker thread while the GUI thread keeps painting.
#pragma once

#include "model/SlideshowProject.h"

#include <string>

namespace slidecaster {

// OpenProject of `file` into a copy of the project's settings on a worker thread, then the result taken
// into `project`; its messages are shown afterwards, on this thread. Meanwhile this thread dispatches
// everything but user input (painting, timers), so the window never freezes. True when the file was
// read whole. GUI thread only.
bool OpenProjectInBackground(SlideshowProject& project, const std::string& file);

} // namespace slidecaster
