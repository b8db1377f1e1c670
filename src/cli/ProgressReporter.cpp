// Progress of long work on standard error.
#include "cli/ProgressReporter.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace slidecaster {

// Whether standard error is a terminal decides the layout: a bar redrawn in place, or plain lines
// suited to logs.
ProgressReporter::ProgressReporter(std::string label, std::int64_t totalFrames)
    : label_(std::move(label))
    , totalFrames_(totalFrames)
    , terminal_(isatty(STDERR_FILENO) != 0)
    , start_(std::chrono::steady_clock::now())
    , lastPrint_(start_)
{
}

// Progress runs from 0 to 65535. For example, 32768 after 10 s with 1000 total frames gives 50 %,
// 500 frames, 50 fps and about 10 s left. The mutex allows calls from the encoding thread.
void ProgressReporter::Update(int progress)
{
    std::lock_guard lock(mutex_);
    const double fraction = std::clamp(progress / 65535.0, 0.0, 1.0);
    const int percent = static_cast<int>(fraction * 100.0);
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double frames = fraction * static_cast<double>(totalFrames_);
    const double fps = elapsed > 0 ? frames / elapsed : 0.0;
    const double left = fraction > 0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
    if (terminal_) {
        // On a terminal the bar is redrawn when the percent changes, or otherwise at most every
        // 250 ms.
        if (percent == lastPercent_ && now - lastPrint_ < std::chrono::milliseconds(250))
            return;
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(fraction * kWidth);
        // %.*s prints `filled` characters of the 30-character '#' run, and %*s pads the rest of
        // the bar with spaces.
        std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%  %5.1f fps  %3d s left ", label_.c_str(), filled,
            "##############################", kWidth - filled, "", percent, fps, static_cast<int>(left));
    } else {
        // Without a terminal a line is printed only for a new percent, and at most every 2 s,
        // except that 100 % prints at once.
        if (percent == lastPercent_ || (now - lastPrint_ < std::chrono::seconds(2) && percent < 100))
            return;
        std::fprintf(
            stderr, "%s: %d%% (%.1f fps, %d s left)\n", label_.c_str(), percent, fps, static_cast<int>(left));
    }
    std::fflush(stderr);
    lastPercent_ = percent;
    lastPrint_ = now;
    printed_ = true;
}

// Clears any bar on the line before printing the note. Resetting lastPercent_ to -1 makes the next
// Update print again even if the percent is unchanged.
void ProgressReporter::Note(const std::string& line)
{
    std::lock_guard lock(mutex_);
    if (terminal_ && printed_)
        std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    lastPercent_ = -1;
    printed_ = false;
}

// Adds a newline only when a bar is on screen, so the next output starts on a fresh line.
void ProgressReporter::Finish()
{
    std::lock_guard lock(mutex_);
    if (terminal_ && printed_)
        std::fputc('\n', stderr);
}

} // namespace slidecaster
