// Scheduling of the calling thread.
#pragma once

namespace slidecaster {

// Gives the calling thread (only it, not the process) the lowest time-sharing priority, so that it
// runs on whatever core time the other threads leave. There is no way back for an unprivileged
// process, so call it on a thread made for the purpose. False when the system refused.
bool LowerCurrentThreadPriority();

} // namespace slidecaster
