#include "render/PoolThread.h"

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

using namespace slidecaster;

namespace {

// Holds every thread of the global pool until released.
class FullPool {
public:
    FullPool()
    {
        QThreadPool& pool = *QThreadPool::globalInstance();
        while (pool.tryStart([this] {
            ++held_;
            release_.wait();
        }))
            ++started_;
        while (held_ < started_)
            QThread::msleep(1);
    }
    ~FullPool()
    {
        done_.set_value();
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    std::promise<void> done_;
    std::shared_future<void> release_ = done_.get_future().share();
    std::atomic<int> held_ = 0;
    int started_ = 0;
};

TEST(PoolThread, RunsOnALowPriorityPoolThreadAndPassesItsExceptionBack)
{
    bool inPool = false;
    int priority = 0;
    RunOnPoolThreadAtLowestPriority([&] {
        inPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
        priority = getpriority(PRIO_PROCESS, 0);
    });
    EXPECT_TRUE(inPool);
    EXPECT_EQ(priority, 19);
    EXPECT_THROW(RunOnPoolThreadAtLowestPriority([] { throw std::runtime_error("render failed"); }),
                 std::runtime_error);
}

// A task queued behind the pool's busy threads could wait for the very caller that waits for it.
TEST(PoolThread, AFullPoolRunsTheWorkOnAThreadOfItsOwnAndStartsNothingAhead)
{
    FullPool full;
    bool ran = false;
    RunOnPoolThreadAtLowestPriority([&] {
        ran = !QThreadPool::globalInstance()->contains(QThread::currentThread());
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(TryStartOnPoolThreadAtLowestPriority([] { }));
}

} // namespace
