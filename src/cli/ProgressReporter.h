// Progress of long work on standard error: a bar with percentage, frames per second and time left on
// a terminal, a plain line every few seconds otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace slidecaster {

class ProgressReporter {
public:
    explicit ProgressReporter(std::string label, std::int64_t totalFrames);

    // Any thread. `progress` runs 0..65535 over the work.
    void Update(int progress);
    // Any thread. One line of its own on standard error; a bar drawn so far is cleared first and
    // drawn again by the next update.
    void Note(const std::string& line);
    // Ends the bar's line.
    void Finish();

private:
    std::mutex mutex_;
    std::string label_;
    std::int64_t totalFrames_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastPrint_;
    int lastPercent_ = -1;
    bool printed_ = false;
};

} // namespace slidecaster
