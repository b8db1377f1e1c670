// Flip: the turning card's face, frame by frame: which picture shows, where, and how its lines taper.
#pragma once

#include <QRectF>

namespace slidecaster {

// param: 0 Vertical (turns about the vertical centre line; the face is cut in columns),
// 1 Horizontal (about the horizontal centre line; rows); default 0. Any other value turns vertically.
// Incoming picture still.
enum class FlipAxis { Vertical = 0, Horizontal = 1 };

[[nodiscard]] constexpr FlipAxis FlipAxisOf(int param)
{
    return param == static_cast<int>(FlipAxis::Horizontal) ? FlipAxis::Horizontal : FlipAxis::Vertical;
}

enum class FlipFace { Outgoing, Incoming };

struct FlipFrame {
    FlipFace face = FlipFace::Outgoing;
    // Line j of the face buffer (column for Vertical, row for Horizontal) is inset by j x rho at both
    // ends for the outgoing face and by (e - j) x rho for the incoming one, e = lines of the face.
    float rho = 0.0f;
    QRectF target; // where the face buffer is drawn, scaled
};

// The card frame by frame: H1 = N div 2 frames of the outgoing face turning edge-on, then
// H2 = N - H1 frames of the incoming face turning into view. Every call to Next applies one frame's
// change (the running values are floats) and returns that frame. frames > 0; a half without frames
// computes no rate.
class FlipMotion {
public:
    FlipMotion(FlipAxis axis, int width, int height, int frames);
    [[nodiscard]] FlipFrame Next();

    [[nodiscard]] int FirstHalf() const { return firstHalf_; }
    [[nodiscard]] int SecondHalf() const { return secondHalf_; }

private:
    // Values along the turning direction ("across": x for Vertical) and along the edges ("along").
    struct Values {
        float faceNear = 0.0f; // face left x / face top y
        float faceFar = 0.0f; // face right x / face bottom y
        float firstLow = 0.0f; // left edge top / top edge left
        float firstHigh = 0.0f;
        float secondLow = 0.0f; // right edge top / bottom edge left
        float secondHigh = 0.0f;
    };
    void Apply(const Values& rate);

    FlipAxis axis_;
    float across_;
    float along_;
    int firstHalf_;
    int secondHalf_;
    int frame_ = 0;
    Values value_;
    Values rate_;
};

} // namespace slidecaster
