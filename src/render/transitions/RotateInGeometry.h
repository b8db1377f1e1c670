// Rotate in: the incoming face widening from the centre line, frame by frame.
#pragma once

#include <QRectF>

namespace slidecaster {

// param: 0 Clockwise (the right edge grows from 0.6 h to h), 1 Anticlockwise (the left edge, modelled
// 1.4 h long and scaled to fit, grows from h / 1.4 to h); default 0. Any other value turns clockwise.
// Incoming picture still.
enum class RotateInTurn { Clockwise = 0, Anticlockwise = 1 };

[[nodiscard]] constexpr RotateInTurn RotateInTurnOf(int param)
{
    return param == static_cast<int>(RotateInTurn::Anticlockwise) ? RotateInTurn::Anticlockwise
                                                                  : RotateInTurn::Clockwise;
}

struct RotateInFrame {
    // Column j of the face buffer is inset at both ends by j x rho (Clockwise) or (e - j) x rho
    // (Anticlockwise), e = w columns.
    float rho = 0.0f;
    bool insetFromFar = false;
    QRectF target; // (face left x, 0, face right x - face left x, h)
};

// Every call to Next applies one frame's change (floats, accumulated) and returns that frame. frames > 0.
class RotateInMotion {
public:
    RotateInMotion(RotateInTurn turn, int width, int height, int frames);
    [[nodiscard]] RotateInFrame Next();

private:
    RotateInTurn turn_;
    float w_;
    float h_;
    float faceLeft_;
    float faceRight_;
    float edgeTop_; // the moving edge: right edge (Clockwise) or left edge (Anticlockwise)
    float edgeBottom_;
    float faceRate_;
    float edgeRate_;
};

} // namespace slidecaster
