// Steady millisecond tick count and sleeping.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace slidecaster {

std::uint32_t TickCount()
{
    using namespace std::chrono;
    // Truncation keeps the low 32 bits, so the count wraps about every 49.7 days; differences
    // taken in unsigned arithmetic survive the wrap.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMilliseconds(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace slidecaster
