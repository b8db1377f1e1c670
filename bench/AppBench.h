// Shared by the application's benchmarks: a prompter that answers nothing, private XDG folders, an event
// loop run until a condition holds, and the lateness probe of the GUI thread.
#pragma once

#include "app/Prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace slidecaster::bench {

class SilentPrompter final : public Prompter {
public:
    PromptAnswer Ask(const Prompt& prompt) override
    {
        return prompt.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::No;
    }
};

// The worst lateness of a 10 ms timer: how much later than 10 ms after the previous tick each tick came.
class LatenessProbe {
public:
    LatenessProbe()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            worst_ = std::max(worst_, now - last_ - 10'000'000);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    double WorstMs() const { return std::max<qint64>(worst_, 0) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

inline void PrivateXdg(const std::filesystem::path& home)
{
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "runtime");
    ::chmod((home / "runtime").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

template <typename Condition> void ProcessEventsUntil(Condition done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Figures {
    std::vector<double> values;
    double Median()
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    }
    double Worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

} // namespace slidecaster::bench
