// Line-by-line resampling of a picture into a face buffer, each line with its own placement and scale.
//
// Used for faces seen in perspective (a box side, a door, a flipping card): every row (or column)
// of the source is stretched along itself to its own length at its own offset, in one pass instead of
// one scaled one-pixel slice drawn per line.
#pragma once

#include <QImage>
#include <span>

namespace slidecaster {

enum class LineAxis {
    Rows, // a line is a row; start and length run along x
    Columns, // a line is a column; start and length run along y
};

// Where one whole source line goes in the target.
struct LineSpan {
    int sourceLine = 0; // row (Rows) or column (Columns) of the source; outside the source: skipped
    int targetLine = 0; // row or column of the target; outside the target: skipped
    float start = 0.0f; // offset of the line's first edge along the target line, pixels
    float length = 0.0f; // length it is stretched (or shrunk) to; not positive (or NaN): nothing drawn
};

// Draws every span: target pixels of the target line whose centre lies in [start, start + length)
// are replaced by the source line sampled bilinearly (pixel centres mapped onto pixel centres, edges
// clamped), as drawing the one-pixel slice scaled into that rectangle with smooth scaling would.
// Other target pixels are left as they are. Pixels are copied, not blended (faces are opaque).
// Both images are 32-bit (RGB32 or premultiplied ARGB); a source of another format is converted
// once per call, a target of another format or a null image makes the call do nothing.
void ResampleLines(const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans);

// The same, and every other pixel of each target line named by a span is set to `outside`, so a
// face buffer needs no clearing first (lines no span names are left as they are).
void ResampleLines(
    const QImage& source, QImage& target, LineAxis axis, std::span<const LineSpan> spans, QRgb outside);

} // namespace slidecaster
