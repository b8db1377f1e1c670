// The one random generator every random choice of the system draws from.
#include "model/Random.h"

#include <chrono>

namespace slidecaster {

void RandomGenerator::Seed(std::uint32_t seed)
{
    std::lock_guard lock(mutex_);
    state_ = seed;
}

namespace {

std::uint32_t TimeSeed()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

} // namespace

void RandomGenerator::SeedWithTime()
{
    Seed(TimeSeed());
}

int RandomGenerator::Next()
{
    std::lock_guard lock(mutex_);
    // A linear congruential generator whose upper bits give 15-bit values.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7fffu);
}

RandomGenerator& SharedRandom()
{
    static RandomGenerator generator(TimeSeed());
    return generator;
}

} // namespace slidecaster
