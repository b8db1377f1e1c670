// Ctrl-C and SIGTERM as a stop request.
#include "cli/StopSignals.h"

#include <csignal>
#include <ctime>
#include <pthread.h>

namespace slidecaster {

// The mask is set in the constructing thread before the watcher starts, so the watcher and any
// thread started later inherit it and the signals stay pending until sigtimedwait takes them.
StopSignals::StopSignals(Event& stop)
    : stop_(stop)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    watcher_ = std::thread([this, signals] {
        // The 100 ms timeout lets the loop notice done_, so destruction waits at most about that
        // long.
        const timespec pollEvery { 0, 100'000'000 };
        while (!done_) {
            if (sigtimedwait(&signals, nullptr, &pollEvery) > 0) {
                received_ = true;
                stop_.Set();
            }
        }
    });
}

StopSignals::~StopSignals()
{
    done_ = true;
    watcher_.join();
}

} // namespace slidecaster
