// Scheduling of the calling thread.
#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace slidecaster {

bool LowerCurrentThreadPriority()
{
    // On Linux a nice value belongs to a thread; the thread id addresses just this one.
    constexpr int kLowestPriority = 19;
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, thread, kLowestPriority) == 0;
}

} // namespace slidecaster
