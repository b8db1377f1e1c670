// Line-by-line resampling of a picture into a face buffer, each line with its own placement and scale.
//
// Used for faces seen in perspective (a box side, a door, a flipping card): every row (or column)
// of the source is stretched along itself to its own length at its own offset, in one pass instead of
// one scaled one-pixel slice drawn per line.
#pragma once

#include <QImage>
#include <QRectF>
#include <span>
#include <vector>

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

// One target line drawn straight in its final place: a blend of two source lines, sampled along the
// line at a position that moves linearly. A face scaled and narrowed in perspective is drawn from
// these in one pass, with no face buffer.
struct LineSample {
    int targetLine = 0; // row (Rows) or column (Columns) of the target; outside the target: skipped
    int first = 0; // target pixels [first, last) along the line are drawn (clipped to the target)
    int last = 0;
    int sourceLine = 0; // source line blended with `nextLine` by `weight`; outside the source: skipped
    int nextLine = 0;
    int weight = 0; // weight of `nextLine`, 0..256
    double position = 0.0; // source position along the line at pixel `first` (pixel centres at integers)
    double step = 0.0; // change of `position` per target pixel
};

// Draws every sample: the two source lines sampled bilinearly at the running position (clamped to
// the line's ends), mixed by the weight, colour multiplied by `keep` / 256 (0..256; the alpha stays),
// copied over the target pixel. Later samples win where they overlap. Columns are processed row by
// row, so memory is walked in order. Images as for ResampleLines; NaN or huge positions skip the sample.
void SampleLines(
    const QImage& source, QImage& target, LineAxis axis, std::span<const LineSample> samples, int keep = 256);

// The picture mirrored about its diagonal (its column k becomes row k), 32-bit; null for a null picture.
[[nodiscard]] QImage TransposedPicture(const QImage& picture);

// SampleLines with Columns for a picture given transposed (TransposedPicture): the same pixels, but
// the source is read along its rows, which is much kinder to the cache. For a picture drawn many times.
void SampleColumnsFromTransposed(
    const QImage& transposed, QImage& target, std::span<const LineSample> samples, int keep = 256);

// The samples that draw a face into `rect` of a target of `targetSize`: the source's lines, line j
// (a row for Rows) keeping [inset(j), length - inset(j)) along itself with inset(j) = insetAtFirst +
// insetPerLine * j, the face then scaled into the rectangle. Equivalent, but for the edge pixels and
// one interpolation instead of two, to ResampleLines into a source-sized face and drawing that face
// scaled into `rect` with smooth scaling. Target pixels whose centre lies inside are named.
void FaceSamples(QSize sourceSize, QSize targetSize, LineAxis axis, const QRectF& rect, float insetAtFirst,
    float insetPerLine, std::vector<LineSample>& samples);

} // namespace slidecaster
