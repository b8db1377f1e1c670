// Wipe's motion: where the outgoing and incoming pictures stand, frame by frame.
#pragma once

#include <QPointF>

namespace slidecaster {

enum class WipeDirection { LeftToRight = 0, RightToLeft = 1, BottomToUp = 2, UpToBottom = 3 };

// A direction outside 0..3 is clamped into it.
WipeDirection WipeDirectionFrom(int direction);

struct WipeFrame {
    QPointF outgoing; // upper-left corners, unscaled
    QPointF incoming;
};

// The incoming picture slides in from the edge opposite the direction and reaches (0, 0) on the
// last frame; with push the outgoing picture moves with it. Positions accumulate in single
// precision frame by frame, so frames must be taken in order 0..N-1.
class WipeMotion {
public:
    WipeMotion(int width, int height, int frames, WipeDirection direction, bool push);
    WipeFrame Next();

private:
    float inX_ = 0.0f;
    float inY_ = 0.0f;
    float outX_ = 0.0f;
    float outY_ = 0.0f;
    float moveX_ = 0.0f;
    float moveY_ = 0.0f;
    bool push_;
};

} // namespace slidecaster
