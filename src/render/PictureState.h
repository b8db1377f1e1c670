// The incoming picture of a render step: its fitted copy, the effect canvas and the effect geometry.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

namespace slidecaster {

struct PictureState {
    // The picture scaled once per step. Its pixel size may exceed fittedWidth x fittedHeight (the
    // zoom kinds keep the detail of the largest size they reach); it is always drawn into the
    // effect rectangle, so the geometry depends on the fitted size only.
    QImage fittedBitmap;
    QImage effectCanvas; // frame-sized, RGB32
    // Frame-sized, RGB32: what the canvas shows around the picture in place of the background colour
    // (the blurred fill). Null for the colour; made once per step.
    QImage backdrop;
    std::unique_ptr<QPainter> effectGraphics; // declared after its canvas, so it ends first
    int fittedX = 0;
    int fittedY = 0;
    int fittedWidth = 0;
    int fittedHeight = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    float effectX = 0.0f;
    float effectY = 0.0f;
    float effectWidth = 0.0f;
    float effectHeight = 0.0f;
    float stepX = 0.0f;
    float stepY = 0.0f;
    float stepAngle = 0.0f;
};

} // namespace slidecaster
