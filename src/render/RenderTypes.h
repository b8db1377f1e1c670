// The render modes, results and the frame rate of the frame clock.
#pragma once

#include <cstdint>

namespace slidecaster {

enum class RenderMode { TransitionPreview = 0, SlideshowPreview = 1, Encode = 2 };

// 0 go on / finished, 1 did not start, 2 stopped, anything else an encoder error code.
using RenderResult = int;
inline constexpr RenderResult kRenderOk = 0;
inline constexpr RenderResult kRenderDidNotStart = 1;
inline constexpr RenderResult kRenderStopped = 2;

// Frames per second as a rational number: 25/1, 30000/1001, ...
struct FrameRate {
    std::int64_t num = 25;
    std::int64_t den = 1;

    constexpr FrameRate() = default;
    constexpr FrameRate(int perSecond)
        : num(perSecond)
        , den(1)
    {
    }
    constexpr FrameRate(std::int64_t n, std::int64_t d)
        : num(n)
        , den(d)
    {
    }

    constexpr bool IsValid() const { return num > 0 && den > 0; }
    constexpr bool IsWhole() const { return den == 1; }
    // Frames in `seconds` whole seconds, rounded to the nearest frame (exact for whole rates).
    constexpr std::int64_t FramesIn(std::int64_t seconds) const
    {
        return (seconds * num * 2 + den) / (2 * den);
    }
};

} // namespace slidecaster
