// The one gate all previews pass.
#include "render/PreviewGate.h"

#include <chrono>

namespace slidecaster {

// Stops any running preview, then joins its worker under the lock, so the gate is never destroyed
// while its thread object is still joinable.
PreviewGate::~PreviewGate()
{
    StopPreview();
    std::unique_lock lock(mutex_);
    JoinFinishedWorker(lock);
}

// Moves the thread out before unlocking, so a concurrent caller finds nothing to join. The join
// runs unlocked because the worker takes this mutex to clear running_ before it can end.
void PreviewGate::JoinFinishedWorker(std::unique_lock<std::mutex>& lock)
{
    if (!worker_.joinable())
        return;
    std::thread finished = std::move(worker_);
    lock.unlock();
    finished.join();
    lock.lock();
}

// Without dispatch, sleeps until the worker clears running_. With dispatch, it wakes every 5 ms
// and calls dispatch with the lock released, so the caller's events keep flowing during the wait.
void PreviewGate::WaitUntilEnded(std::unique_lock<std::mutex>& lock, const Dispatch& dispatch)
{
    while (running_) {
        if (!dispatch) {
            changed_.wait(lock, [this] { return !running_; });
            break;
        }
        changed_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !running_; });
        if (running_) {
            lock.unlock();
            dispatch();
            lock.lock();
        }
    }
}

void PreviewGate::StopPreview(const Dispatch& dispatch)
{
    std::unique_lock lock(mutex_);
    // stopping_ makes a second stop, called while this one waits, return at once instead of
    // waiting alongside it.
    if (!running_ || stopping_)
        return;
    stopping_ = true;
    stop_->Set();
    WaitUntilEnded(lock, dispatch);
    JoinFinishedWorker(lock);
    stopping_ = false;
    stop_.reset();
    // Wakes a Start that is waiting for this stop to finish.
    changed_.notify_all();
}

void PreviewGate::Start(Work work, Closing closing, const Dispatch& dispatch)
{
    StopPreview(dispatch);
    std::unique_lock lock(mutex_);
    // A stop started by someone else must finish before a new preview begins.
    changed_.wait(lock, [this] { return !stopping_; });
    WaitUntilEnded(lock, dispatch);
    JoinFinishedWorker(lock);

    running_ = true;
    stop_ = std::make_shared<Event>();
    // The worker keeps its own shared copy of the stop event, so stop_.reset() in StopPreview
    // never frees an event the worker still holds. closing runs after running_ is cleared and
    // outside the lock.
    worker_ = std::thread([this, stop = stop_, work = std::move(work), closing = std::move(closing)] {
        const int result = work(*stop);
        {
            std::lock_guard guard(mutex_);
            running_ = false;
        }
        changed_.notify_all(); // the worker always reports its end, stopped or not
        if (closing)
            closing(result);
    });
}

// Joins only a worker that has cleared running_, so this returns once that worker has left its
// closing.
void PreviewGate::JoinEndedWorker()
{
    std::unique_lock lock(mutex_);
    if (!running_)
        JoinFinishedWorker(lock);
}

bool PreviewGate::IsRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool PreviewGate::IsStopping() const
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

PreviewGate& SharedPreviewGate()
{
    static PreviewGate gate;
    return gate;
}

void StopPreview()
{
    SharedPreviewGate().StopPreview();
}

} // namespace slidecaster
