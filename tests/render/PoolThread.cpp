#include "render/PoolThread.h"

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>

using namespace slidecaster;

namespace {

constexpr int kPoolThreads = 3;

bool OnPoolThread()
{
    return QThreadPool::globalInstance()->contains(QThread::currentThread());
}

// Holds all threads of the global pool but `free` until it ends.
class BusyPool {
public:
    explicit BusyPool(int free)
    {
        QThreadPool& pool = *QThreadPool::globalInstance();
        pool.setMaxThreadCount(kPoolThreads);
        for (int i = 0; i < kPoolThreads - free; ++i)
            EXPECT_TRUE(pool.tryStart([this] {
                ++held_;
                release_.wait();
            }));
        while (held_ < kPoolThreads - free)
            QThread::msleep(1);
    }
    ~BusyPool()
    {
        done_.set_value();
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    std::promise<void> done_;
    std::shared_future<void> release_ = done_.get_future().share();
    std::atomic<int> held_ = 0;
};

TEST(PoolThread, RunsOnALowPriorityPoolThreadAndPassesItsExceptionBack)
{
    BusyPool idle(kPoolThreads);
    bool inPool = false;
    int priority = 0;
    RunOnPoolThreadAtLowestPriority([&] {
        inPool = OnPoolThread();
        priority = getpriority(PRIO_PROCESS, 0);
    });
    EXPECT_TRUE(inPool);
    EXPECT_EQ(priority, 19);
    EXPECT_THROW(RunOnPoolThreadAtLowestPriority([] { throw std::runtime_error("render failed"); }),
        std::runtime_error);
}

// A whole run leaves the pool's last free thread to others (a window's painting waits for one, and a
// task queued behind busy ones could wait for the very caller).
TEST(PoolThread, TheLastFreeThreadIsLeftToOthers)
{
    BusyPool busy(1);
    bool inPool = true;
    RunOnPoolThreadAtLowestPriority([&] { inPool = OnPoolThread(); });
    EXPECT_FALSE(inPool);
}

// A thread lowered for render work is not handed other work later: it leaves the pool when idle, and
// the pool's next thread takes the priority of the thread that starts it (a window's drawing would
// otherwise wait behind the encoder at the lowest priority).
TEST(PoolThread, ALoweredThreadIsNotReusedForOtherWork)
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setMaxThreadCount(kPoolThreads);
    RunOnPoolThreadAtLowestPriority([] {});
    const int own = getpriority(PRIO_PROCESS, 0);
    // The lowered thread may take one probe before it notices it is idle; never a second one.
    int priority = -100;
    for (int attempt = 0; attempt < 20 && priority != own; ++attempt) {
        std::promise<int> probe;
        pool.start([&] { probe.set_value(getpriority(PRIO_PROCESS, 0)); });
        priority = probe.get_future().get();
        if (priority != own)
            QThread::msleep(100);
    }
    EXPECT_EQ(priority, own);
}

} // namespace
