// Ctrl-C and SIGTERM as a stop request: a watcher thread turns the signals into a set stop event.
#pragma once

#include "platform/Event.h"

#include <atomic>
#include <thread>

namespace slidecaster {

// Blocks SIGINT and SIGTERM in every thread started after construction and sets `stop` when one
// arrives. Construct it before starting worker threads.
class StopSignals {
public:
    explicit StopSignals(Event& stop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Received() const { return received_; }

private:
    Event& stop_;
    std::atomic<bool> done_ { false };
    std::atomic<bool> received_ { false };
    std::thread watcher_;
};

} // namespace slidecaster
