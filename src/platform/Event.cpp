// Signalling events between threads.
#include "platform/Event.h"

namespace slidecaster {

void Event::Set()
{
    {
        // Notifying after the lock is released lets a woken waiter take the mutex at once.
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    // An auto-reset event wakes one waiter, as the first wait to see the signal clears it.
    if (reset_ == Reset::Auto)
        changed_.notify_one();
    else
        changed_.notify_all();
}

void Event::Clear()
{
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool Event::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // The predicate makes both spurious wakeups and a signal set before the wait come out right.
    if (!changed_.wait_for(lock, timeout, [this] { return signalled_; }))
        return false;
    if (reset_ == Reset::Auto)
        signalled_ = false;
    return true;
}

void Event::WaitForever()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return signalled_; });
    if (reset_ == Reset::Auto)
        signalled_ = false;
}

bool Event::IsSet() const
{
    std::lock_guard lock(mutex_);
    return signalled_;
}

} // namespace slidecaster
