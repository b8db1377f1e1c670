// Spin's motion: the angle and rectangle of the turning picture, frame by frame.
#pragma once

#include <QRectF>

namespace slidecaster {

enum class SpinDirection { Clockwise = 0, Anticlockwise = 1 };

// Degrees added per frame: +30 clockwise, -30 anticlockwise, 0 for any other parameter value.
float SpinAngleStep(int param);

struct SpinFrame {
    float angle = 0.0f; // degrees, clockwise on screen, about (w div 2, h div 2)
    QRectF rect; // where the picture is drawn before the rotation
    bool incoming = false; // second half: the incoming picture grows out of the centre
};

// The outgoing picture shrinks into the centre over the first N div 2 frames, the incoming one
// grows back over the rest. Values accumulate in single precision frame by frame, so frames must
// be taken in order 0..N-1. N < 1 gives no frames.
class SpinMotion {
public:
    SpinMotion(int width, int height, int frames, int param);
    SpinFrame Next();

private:
    int width_;
    int height_;
    int firstHalf_;
    int secondHalf_;
    int frame_ = 0;
    float step_;
    float angle_ = 0.0f;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float w_;
    float h_;
    float dx_ = 0.0f;
    float dy_ = 0.0f;
};

} // namespace slidecaster
