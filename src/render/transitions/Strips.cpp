// Vertical strips of a frame (Accordion, Blinds) and the timing of the Blinds strips.
#include "render/transitions/Strips.h"

#include <algorithm>
#include <cmath>

namespace slidecaster {

std::vector<Strip> CutStrips(int width, int count)
{
    count = std::max(1, count);
    width = std::max(0, width);
    // The remainder is taken modulo the count so that the strips always cover the whole frame
    // (taken modulo the strip width, frames narrower than count^2 would keep an uncovered margin).
    const int q = width / count;
    const int rem = width % count;
    std::vector<Strip> strips(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        strips[static_cast<std::size_t>(j)] = Strip { j * q + std::min(j, rem), j < rem ? q + 1 : q };
    return strips;
}

int BlindsStartFrame(int index, int count, int frames, BlindsDirection direction)
{
    count = std::max(1, count);
    const int steps = direction == BlindsDirection::RightToLeft ? count - index : index;
    return static_cast<int>(
        static_cast<float>(steps) * static_cast<float>(frames) * 0.4f / static_cast<float>(count));
}

BlindsStripFrame BlindsStripAt(const Strip& strip, int height, int start, int t, int frames)
{
    const float full = static_cast<float>(strip.width);
    const float phaseLength = static_cast<float>(frames) * 0.3f;
    const float speed = phaseLength > 0.0f ? full / phaseLength : full;
    const float time = static_cast<float>(t);
    const float begin = static_cast<float>(start);
    BlindsStripFrame frame;
    float width = full;
    if (time < begin) {
        frame.phase = BlindsPhase::Waiting;
    } else if (time < begin + phaseLength) {
        frame.phase = BlindsPhase::Narrowing;
        width = full - static_cast<float>(t - start + 1) * speed;
    } else if (time < begin + static_cast<float>(frames) * 0.6f) {
        frame.phase = BlindsPhase::Widening;
        width = static_cast<float>(t - start + 1) * speed - full;
    } else {
        frame.phase = BlindsPhase::Done;
    }
    width = std::clamp(width, 0.0f, full);
    frame.rect = QRectF(static_cast<float>(strip.x) + (full - width) * 0.5f, 0.0, width, height);
    return frame;
}

} // namespace slidecaster
