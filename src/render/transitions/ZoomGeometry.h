// Zoom's motion: the rectangle and alpha of the zooming picture, frame by frame.
#pragma once

#include <QRectF>

namespace slidecaster {

enum class ZoomDirection { ZoomIn = 0, ZoomOut = 1 };

// A parameter outside 0..1 is clamped into it.
ZoomDirection ZoomDirectionFrom(int param);

struct ZoomFrame {
    QRectF rect; // where the zooming picture is drawn, scaled
    float alpha = 0.0f; // its opacity, at most 0.85
};

// Zoom in: the outgoing picture grows from the frame to (-2w, -2h, 5w, 5h) and fades out over the
// incoming one. Zoom out: the incoming picture shrinks from there to the frame and fades in over
// the outgoing one. Values accumulate in single precision, so frames must be taken in order 0..N-1.
class ZoomMotion {
public:
    ZoomMotion(int width, int height, int frames, ZoomDirection direction);
    ZoomFrame Next();

private:
    ZoomDirection direction_;
    int frames_;
    int frame_ = 0;
    float x_, y_, w_, h_;
    float dx_, dy_, dw_, dh_;
};

} // namespace slidecaster
