// The one gate all previews pass: at most one preview worker at a time, stopped before the next.
#pragma once

#include "platform/Event.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace slidecaster {

class PreviewGate {
public:
    // The worker's job: renders until done or until `stop` is set; returns its RenderResult.
    using Work = std::function<int(Event& stop)>;
    // Runs on the worker thread after the gate is released, with the worker's result.
    using Closing = std::function<void(int result)>;
    // Lets the waiting GUI thread dispatch its pending events while a stop is awaited.
    using Dispatch = std::function<void()>;

    PreviewGate() = default;
    ~PreviewGate();
    PreviewGate(const PreviewGate&) = delete;
    PreviewGate& operator=(const PreviewGate&) = delete;

    // Stops any running preview (waiting for a stop in progress to finish), then starts `work`.
    void Start(Work work, Closing closing = {}, const Dispatch& dispatch = {});

    // Stops the running preview, if any, and waits until its worker has ended. Returns at once when
    // nothing runs; a call while another stop waits returns at once too. Never busy-spins: without
    // `dispatch` it sleeps on a condition variable, with it it wakes every few milliseconds to let
    // the caller dispatch events.
    void StopPreview(const Dispatch& dispatch = {});

    // Waits until a worker that has ended has also left its closing, so nothing it reports to may go
    // before. Call after StopPreview.
    void JoinEndedWorker();

    bool IsRunning() const;
    bool IsStopping() const;

private:
    void WaitUntilEnded(std::unique_lock<std::mutex>& lock, const Dispatch& dispatch);
    void JoinFinishedWorker(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    bool stopping_ = false;
    std::shared_ptr<Event> stop_;
    std::thread worker_;
};

// The process-wide gate shared by the transition and slideshow previews.
PreviewGate& SharedPreviewGate();
void StopPreview();

} // namespace slidecaster
