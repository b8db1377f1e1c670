// Events: auto and manual reset, zero-timeout checks, wake-up across threads.
#include "platform/Event.h"

#include <gtest/gtest.h>
#include <thread>

using namespace slidecaster;
using namespace std::chrono_literals;

TEST(Event, AutoResetIsConsumedByTheWaitThatSeesIt)
{
    Event event;
    // A new Event starts unsignalled and defaults to auto reset, so a zero-timeout check fails
    // before any Set.
    EXPECT_FALSE(event.TryWait());
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.TryWait());
    // The successful TryWait above consumed the signal, so this second check finds the event
    // cleared.
    EXPECT_FALSE(event.TryWait());
}

TEST(Event, ManualResetStaysSignalledUntilCleared)
{
    Event event(Event::Reset::Manual);
    event.Set();
    EXPECT_TRUE(event.TryWait());
    // With manual reset, a successful TryWait leaves the event signalled; only Clear resets it.
    EXPECT_TRUE(event.TryWait());
    event.Clear();
    EXPECT_FALSE(event.TryWait());
}

TEST(Event, WakesAWaiterOnAnotherThread)
{
    Event event;
    std::thread setter([&] {
        // The delay lets the main thread block in Wait before Set arrives, and the ten-second
        // bound stops a missed wake-up from hanging the test.
        std::this_thread::sleep_for(5ms);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(10s));
    setter.join();
}
