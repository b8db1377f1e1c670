// Signalling events between threads: the stand-in for the platform's auto- and manual-reset events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace slidecaster {

class Event {
public:
    enum class Reset { Auto, Manual };

    explicit Event(Reset reset = Reset::Auto, bool signalled = false)
        : reset_(reset)
        , signalled_(signalled)
    {
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Any thread; never blocks.
    void Set();
    void Clear();

    // Waits up to `timeout` for the event; true when it was signalled. An auto-reset event is
    // cleared by the wait that sees it. A zero timeout only checks.
    bool Wait(std::chrono::milliseconds timeout);
    bool TryWait() { return Wait(std::chrono::milliseconds(0)); }
    void WaitForever();

    // Looks without consuming the signal (auto-reset events stay set).
    bool IsSet() const;

private:
    const Reset reset_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
};

} // namespace slidecaster
