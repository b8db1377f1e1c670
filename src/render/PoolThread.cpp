// Running a whole render on a thread of Qt's global thread pool.
#include "render/PoolThread.h"

#include "platform/ThreadPriority.h"

#include <QThreadPool>
#include <exception>
#include <future>
#include <thread>

namespace slidecaster {

void RetireIdlePoolThreadsAtOnce()
{
    QThreadPool::globalInstance()->setExpiryTimeout(0);
}

void RunOnPoolThreadAtLowestPriority(const std::function<void()>& work)
{
    RetireIdlePoolThreadsAtOnce();
    std::exception_ptr failure;
    std::promise<void> done;
    auto run = [&] {
        LowerCurrentThreadPriority();
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.set_value();
    };
    // A whole run holds its thread for minutes: take one only when another stays free for the pieces of
    // other threads' drawing (a window's painting waits for them).
    QThreadPool& pool = *QThreadPool::globalInstance();
    if (pool.activeThreadCount() + 1 < pool.maxThreadCount() && pool.tryStart(run)) {
        done.get_future().wait();
    } else {
        std::thread own(run);
        own.join();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace slidecaster
