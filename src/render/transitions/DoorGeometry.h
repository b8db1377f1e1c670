// Door: where the two leaves lie in each frame, as point triples (upper-left, upper-right, lower-left).
#pragma once

#include <QPointF>

namespace slidecaster {

// param: 0 Open door (the outgoing picture's halves fold away to the side edges and sink; incoming
// picture live), 1 Close door (the incoming picture's halves fold in from the side edges and rise
// until they lie flat; incoming picture still); default 0. Any other value draws as Open door.
enum class DoorMode { Open = 0, Close = 1 };

[[nodiscard]] constexpr DoorMode DoorModeOf(int param)
{
    return param == static_cast<int>(DoorMode::Close) ? DoorMode::Close : DoorMode::Open;
}

// The corners a bitmap's upper-left, upper-right and lower-left corners are mapped onto; the
// fourth corner follows.
struct PointTriple {
    QPointF upperLeft;
    QPointF upperRight;
    QPointF lowerLeft;
};

struct DoorLeaves {
    PointTriple left;
    PointTriple right;
};

// The leaves frame by frame: every call to Next applies one frame's move and returns the leaves
// to draw. The moving corners are kept as floats and accumulate the per-frame change.
class DoorMotion {
public:
    // frames > 0.
    DoorMotion(DoorMode mode, int width, int height, int frames);
    [[nodiscard]] DoorLeaves Next();

private:
    float w_;
    float h_;
    float leftUpperRightX_;
    float leftUpperRightY_;
    float rightUpperLeftX_;
    float rightUpperLeftY_;
    float rightLowerLeftY_;
    float dx_; // left leaf's free corner; the right leaf's free edge moves by (-dx_, dy_)
    float dy_;
};

} // namespace slidecaster
