// The arithmetic of the job's remaining-time counter: an expected length, corrected from the progress
// once the job is well under way, less the time gone.
#pragma once

#include <QString>

namespace slidecaster {

class RemainingTime {
public:
    static constexpr int kProgressRange = 65535;

    // `expectedSeconds` below 60 starts from 20.
    void Start(int expectedSeconds);
    // The job's progress (0..65535) after `elapsedSeconds`: between 30 % and 85 % a projection of the
    // whole length replaces the expected one when they differ by more than 5 seconds.
    void Update(int elapsedSeconds, int progress);

    int ExpectedSeconds() const { return expected_; }
    // Never below 0: a job that outruns its estimate shows 00:00:00, not a negative time.
    int RemainingSeconds() const;
    // "HH:MM:SS", hours modulo 24.
    QString Text() const { return TimeText(RemainingSeconds()); }
    static QString TimeText(int seconds);

private:
    int expected_ = 0;
    int elapsed_ = 0;
};

} // namespace slidecaster
