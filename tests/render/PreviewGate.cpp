// The preview gate: one worker at a time, stops that never hang, and starts that wait for stops.
#include "render/PreviewGate.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace slidecaster;
using namespace std::chrono_literals;

namespace {

// A worker that emits "frames" until stopped or until it has made `frames` of them.
PreviewGate::Work Frames(int frames, std::atomic<int>& made)
{
    return [frames, &made](Event& stop) {
        for (int i = 0; i < frames; ++i) {
            ++made;
            std::this_thread::sleep_for(1ms);
            if (stop.TryWait())
                return 2;
        }
        return 0;
    };
}

} // namespace

TEST(PreviewGate, StopEndsARunningPreviewWithResultTwo)
{
    PreviewGate gate;
    std::atomic<int> made { 0 };
    std::atomic<int> result { -1 };
    gate.Start(Frames(100000, made), [&](int r) { result = r; });
    while (made < 3)
        std::this_thread::sleep_for(1ms);
    gate.StopPreview();
    EXPECT_FALSE(gate.IsRunning());
    EXPECT_EQ(result, 2);
    EXPECT_LT(made, 100000);
}

TEST(PreviewGate, StopRacingAWorkerThatEndsByItselfNeverHangs)
{
    PreviewGate gate;
    for (int round = 0; round < 300; ++round) {
        std::atomic<int> made { 0 };
        gate.Start(Frames(round % 3, made)); // ends after 0, 1 or 2 frames
        if (round % 2)
            std::this_thread::sleep_for(std::chrono::microseconds(round * 7 % 500));
        gate.StopPreview();
        EXPECT_FALSE(gate.IsRunning());
    }
}

TEST(PreviewGate, StartingAgainStopsThePreviousPreviewFirst)
{
    PreviewGate gate;
    std::atomic<int> first { 0 };
    std::atomic<int> firstResult { -1 };
    gate.Start(Frames(100000, first), [&](int r) { firstResult = r; });
    std::atomic<int> second { 0 };
    gate.Start(Frames(5, second));
    EXPECT_EQ(firstResult, 2);
    gate.StopPreview();
    EXPECT_FALSE(gate.IsRunning());
}

TEST(PreviewGate, DispatchesWhileWaitingWithoutSpinning)
{
    PreviewGate gate;
    std::atomic<int> made { 0 };
    gate.Start(Frames(100000, made));
    int dispatched = 0;
    const auto begin = std::chrono::steady_clock::now();
    gate.StopPreview([&] { ++dispatched; });
    const auto waited = std::chrono::steady_clock::now() - begin;
    // A dispatch per few milliseconds at most: never a busy loop.
    EXPECT_LE(dispatched, 2 + std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
    EXPECT_FALSE(gate.IsRunning());
}

TEST(PreviewGate, StopWithNothingRunningReturnsAtOnce)
{
    PreviewGate gate;
    gate.StopPreview();
    EXPECT_FALSE(gate.IsRunning());
    EXPECT_FALSE(gate.IsStopping());
}

TEST(PreviewGate, JoiningAnEndedWorkerWaitsForItsClosing)
{
    // The closing reports to an owner that may be about to go; the owner waits for it to finish.
    PreviewGate gate;
    std::atomic<bool> closed { false };
    gate.Start([](Event&) { return 0; },
        [&](int) {
            std::this_thread::sleep_for(50ms);
            closed = true;
        });
    while (gate.IsRunning())
        std::this_thread::sleep_for(1ms);
    gate.StopPreview();
    gate.JoinEndedWorker();
    EXPECT_TRUE(closed);
}
