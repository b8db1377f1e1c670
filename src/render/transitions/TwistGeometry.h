// Twist's geometry: the twist line crossing the frame and the squeezed columns on both sides of it.
#pragma once

#include <vector>

namespace slidecaster {

enum class TwistDirection { LeftToRight = 0, RightToLeft = 1 };

// A parameter outside 0..1 is clamped into it.
TwistDirection TwistDirectionFrom(int param);

// Which picture a run of columns shows, and how.
enum class TwistSource { Incoming, Outgoing };

// One frame's layout: columns [0, x1) and [x3, w) unscaled, [x1, x3) squeezed about the middle row.
struct TwistFrame {
    float line = 0.0f; // p, the twist line
    int x1 = 0;
    int x2 = 0;
    int x3 = 0;
    TwistSource left = TwistSource::Incoming; // columns below x2
    TwistSource right = TwistSource::Outgoing; // columns from x2
};

// Half-height scale A and exponent x: a column at distance d from the line is drawn with
// half-height A x d^x, h / 2 at a quarter of the frame width.
inline constexpr float kTwistExponent = 0.7692307829856873f;
float TwistScale(int width, int height);

// A squeezed column's placement: drawn into (j, top, 1, length).
struct TwistColumn {
    float top = 0.0f;
    float length = 0.0f;
};
TwistColumn SqueezedColumn(int height, float scale, float distance);

// C(v): trunc(v) for a whole number, else trunc(v) + 1; then clamped to 0..width.
int TwistBoundary(float value, int width);

// The twist line moves 1.5 w / N a frame, accumulated in single precision: take frames in order.
class TwistMotion {
public:
    TwistMotion(int width, int frames, TwistDirection direction);
    TwistFrame Next();

private:
    int width_;
    TwistDirection direction_;
    float line_;
    float move_;
};

} // namespace slidecaster
