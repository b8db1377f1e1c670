// Steady millisecond tick count and sleeping, the stand-ins for the system tick and Sleep.
#pragma once

#include <cstdint>

namespace slidecaster {

// Milliseconds of a steady clock, wrapping at 2^32 like the system tick count.
std::uint32_t TickCount();

void SleepMilliseconds(std::uint32_t ms);

} // namespace slidecaster
