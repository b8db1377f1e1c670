// The remaining-time arithmetic.
#include "app/RemainingTime.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace slidecaster {

void RemainingTime::Start(int expectedSeconds)
{
    expected_ = expectedSeconds < 60 ? 20 : expectedSeconds;
    elapsed_ = 0;
}

void RemainingTime::Update(int elapsedSeconds, int progress)
{
    elapsed_ = std::max(elapsedSeconds, 0);
    // 30 % and 85 % of the range: before, the projection swings too much; after, it adds nothing.
    const double position = progress;
    if (position > 19660.5 && position < 55704.75) {
        // Integer division: Start(45) gives 20; Update(30, 32768) projects 30·65535/32768 = 59,
        // which differs by more than 5, so expected becomes 59 and 29 seconds remain.
        const std::int64_t projected = std::int64_t { elapsed_ } * kProgressRange / progress;
        if (std::llabs(projected - expected_) > 5)
            expected_ = static_cast<int>(std::min<std::int64_t>(projected, INT32_MAX));
    }
}

int RemainingTime::RemainingSeconds() const
{
    return std::max(expected_ - elapsed_, 0);
}

QString RemainingTime::TimeText(int seconds)
{
    seconds = std::max(seconds, 0);
    // Negative input shows 00:00:00; 3725 seconds reads 01:02:05.
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

} // namespace slidecaster
