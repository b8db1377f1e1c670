// The one random generator every random choice of the system draws from (values 0..32767).
#pragma once

#include <cstdint>
#include <mutex>

namespace slidecaster {

class RandomGenerator {
public:
    static constexpr int kMax = 32767;

    explicit RandomGenerator(std::uint32_t seed = 1)
        : state_(seed)
    {
    }

    // Any thread.
    void Seed(std::uint32_t seed);
    void SeedWithTime();
    int Next(); // 0..32767

private:
    std::mutex mutex_;
    std::uint32_t state_;
};

// The process-wide generator: random effects, transitions and parameters all come from it, so one
// seed repeats a whole project's choices.
RandomGenerator& SharedRandom();

inline int NextRandom()
{
    return SharedRandom().Next();
}

} // namespace slidecaster
