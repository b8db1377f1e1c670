// Cube fly's geometry: the box's faces frame by frame (edges, far length, insets of each face line).
#pragma once

#include "render/transitions/LineResample.h"

#include <QRectF>
#include <vector>

namespace slidecaster {

enum class CubeFlyDirection { BottomToUp = 0, UpToBottom = 1, LeftToRight = 2, RightToLeft = 3 };

// The two faces of a box turning about a horizontal (Bottom to up, Up to bottom) or vertical axis.
// Terms: "across" is the axis along the face lines (x for rows), "depth" the axis the shared
// edge travels (y for rows); a face has `lines` lines, one per pixel of depth.
class CubeFlyMotion {
public:
    // `param` outside 0..3 runs as Bottom to up. `frames` is N (at least 1 is assumed when drawing).
    CubeFlyMotion(int w, int h, int param, int frames);

    // Applies the change of transition frame t (first-phase rates for t < Y, second-phase after).
    void Advance(int t);

    [[nodiscard]] CubeFlyDirection direction() const { return direction_; }
    [[nodiscard]] LineAxis axis() const { return rows_ ? LineAxis::Rows : LineAxis::Columns; }
    [[nodiscard]] int firstPhaseFrames() const { return firstPhase_; } // Y
    [[nodiscard]] int secondPhaseFrames() const { return secondPhase_; } // N - Y
    // The box's near edges across (left/right or top/bottom), shared edge, outgoing outer edge, far length.
    [[nodiscard]] float nearStart() const { return nearStart_; }
    [[nodiscard]] float nearEnd() const { return nearEnd_; }
    [[nodiscard]] float shared() const { return shared_; }
    [[nodiscard]] float outer() const { return outer_; }
    [[nodiscard]] float farLength() const { return far_; }
    // rho: the inset step per line.
    [[nodiscard]] float Inset() const;

    [[nodiscard]] bool OutgoingVisible() const;
    [[nodiscard]] QRectF OutgoingRect() const;
    [[nodiscard]] QRectF IncomingRect() const;
    // Where each line of the outgoing (incoming) picture goes in its frame-sized face bitmap.
    void OutgoingSpans(std::vector<LineSpan>& spans) const;
    void IncomingSpans(std::vector<LineSpan>& spans) const;
    // The same faces drawn straight into their rectangles of the frame (a source of `source` size,
    // normally the frame's): each face line narrowed as above and scaled with the face, in one pass.
    void OutgoingSamples(QSize source, std::vector<LineSample>& samples) const;
    void IncomingSamples(QSize source, std::vector<LineSample>& samples) const;

private:
    void Spans(std::vector<LineSpan>& spans, bool fromFar) const;
    void Samples(QSize source, const QRectF& rect, bool fromFar, std::vector<LineSample>& samples) const;
    [[nodiscard]] bool OutgoingFromFar() const;
    [[nodiscard]] bool IncomingFromFar() const;

    int w_;
    int h_;
    CubeFlyDirection direction_;
    bool rows_;
    float across_; // w for rows, h for columns
    float depth_; // h for rows, w for columns
    int lines_;
    int firstPhase_;
    int secondPhase_;
    float nearStart_, nearEnd_, shared_, outer_, far_;
    struct Rates {
        float nearStart, nearEnd, shared, outer, far;
    };
    Rates first_ {};
    Rates second_ {};
};

} // namespace slidecaster
