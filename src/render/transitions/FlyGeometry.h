// Fly: the face lying on the floor, frame by frame: its top and bottom edges and the taper of its rows.
#pragma once

#include <QRectF>

namespace slidecaster {

// param: 0 Fly in (the incoming picture grows out of the centre lying on the floor and stands up;
// incoming still), 1 Fly out (the outgoing picture falls back onto the floor and shrinks toward the
// centre; incoming live); default 1. Any other value flies out.
enum class FlyMode { In = 0, Out = 1 };

[[nodiscard]] constexpr FlyMode FlyModeOf(int param)
{
    return param == static_cast<int>(FlyMode::In) ? FlyMode::In : FlyMode::Out;
}

// The face: top edge from x = a to x = b at y = top, bottom edge from x = c to x = d at y = bottom.
struct FlyFace {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

struct FlyFrame {
    bool redraw = false; // the face buffer is redrawn this frame (with `rho`)
    // Row j of the face buffer is inset by (e - j) x rho at both ends, e = h rows.
    float rho = 0.0f;
    QRectF target; // (c, top, d - c, bottom - top): where the face buffer is drawn, scaled
    FlyFace face;
};

// The face frame by frame over H1 = trunc(N / 2) and H2 = N - H1 frames. Every call to Next applies
// one frame's change (floats, accumulated) and returns that frame. frames > 0. When the first half
// has no frames (N = 1) it computes no rate and the face starts where the first half would end.
class FlyMotion {
public:
    FlyMotion(FlyMode mode, int width, int height, int frames);
    [[nodiscard]] FlyFrame Next();

private:
    [[nodiscard]] float Rho() const;

    FlyMode mode_;
    float w_;
    float h_;
    int firstHalf_;
    int secondHalf_;
    int frame_ = 0;
    float rho_ = 0.0f;
    FlyFace value_;
    FlyFace rate_;
    FlyFace firstHalfChange_; // the whole first half's change, for N = 1
};

} // namespace slidecaster
