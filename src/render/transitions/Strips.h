// Vertical strips of a frame (Accordion, Blinds) and the timing of the Blinds strips.
#pragma once

#include <QRectF>
#include <vector>

namespace slidecaster {

struct Strip {
    int x = 0;
    int width = 0;
};

// `count` strips (at least 1) side by side covering exactly [0, width): the first width mod count
// strips are one pixel wider. A frame narrower than the count gives empty strips at the end.
[[nodiscard]] std::vector<Strip> CutStrips(int width, int count);

// Blinds: each strip first narrows about its centre (the outgoing part), then widens again (the
// incoming part), 0.3 N frames each, starting at its own frame.
enum class BlindsDirection { LeftToRight = 0, RightToLeft = 1 };
enum class BlindsPhase { Waiting, Narrowing, Widening, Done };

struct BlindsStripFrame {
    BlindsPhase phase = BlindsPhase::Waiting;
    QRectF rect; // where the strip's part is drawn (scaled) this frame
};

// The frame at which strip `index` of `count` starts narrowing, for N = `frames`.
[[nodiscard]] int BlindsStartFrame(int index, int count, int frames, BlindsDirection direction);
// Strip `strip` at transition frame t (its start frame `start`) of a frame `height` high.
// The width is the full width minus the frames spent in the strip's motion times its speed, folded
// back at zero and clamped to 0..full, so every strip closes and opens completely for any N.
[[nodiscard]] BlindsStripFrame BlindsStripAt(const Strip& strip, int height, int start, int t, int frames);

} // namespace slidecaster
