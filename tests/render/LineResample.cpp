// Line-by-line resampling against one-pixel slices drawn scaled with smooth scaling.
#include "render/transitions/LineResample.h"

#include "support/PixelCheck.h"

#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace slidecaster;
using slidecaster::testing::Compare;
using slidecaster::testing::Difference;

namespace {

// Smooth content: neighbouring pixels close, so interpolation differences stay small.
QImage Gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Red rises with x from 0 to 255 and green with y, for example 100 * 255 / 199 = 128 at x 100
    // of a 200-wide image, while blue ripples 127 ± 120; max(1, ...) keeps a one-pixel-wide or
    // one-pixel-high image from dividing by zero.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                qRgb((x * 255) / std::max(1, size.width() - 1), (y * 255) / std::max(1, size.height() - 1),
                    static_cast<int>(127 + 120 * std::sin(x * 0.11 + y * 0.07))));
    return image;
}

// The straightforward way: every line is its own one-pixel bitmap drawn scaled into its rectangle.
QImage BySlices(const QImage& source, QSize targetSize, LineAxis axis, const std::vector<LineSpan>& spans)
{
    // A black start, as the fast targets get, leaves unspanned lines and pixels outside a span
    // black in both images, so they compare equal.
    QImage target(targetSize, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    // Without smooth transforms drawImage takes nearest pixels, and the reference would be blocky
    // instead of interpolated.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const LineSpan& span : spans) {
        if (axis == LineAxis::Rows) {
            // A row span copies the whole source row sourceLine and draws it one pixel tall at
            // targetLine, from start over length pixels; columns swap x and y.
            const QImage slice = source.copy(0, span.sourceLine, source.width(), 1);
            painter.drawImage(QRectF(span.start, span.targetLine, span.length, 1), slice);
        } else {
            const QImage slice = source.copy(span.sourceLine, 0, 1, source.height());
            painter.drawImage(QRectF(span.targetLine, span.start, 1, span.length), slice);
        }
    }
    return target;
}

// A trapezoid: line j inset by j x inset on both sides (a face seen in perspective).
std::vector<LineSpan> Trapezoid(int lines, int length, float inset)
{
    std::vector<LineSpan> spans;
    for (int j = 0; j < lines; ++j)
        spans.push_back({ j, j, j * inset, length - 2.0f * j * inset });
    return spans;
}

} // namespace

TEST(LineResample, MatchesScaledOnePixelSlices)
{
    const QImage source = Gradient({ 200, 120 });
    struct Case {
        const char* name;
        LineAxis axis;
        std::vector<LineSpan> spans;
    };
    // The third case reaches past both ends (-20.5 to 239.75 on a 200 wide row) and moves row 3 to
    // row 10; the fourth swaps the first and last columns.
    const Case cases[] = {
        { "rows narrowing", LineAxis::Rows, Trapezoid(120, 200, 0.37f) },
        { "columns narrowing", LineAxis::Columns, Trapezoid(200, 120, 0.13f) },
        { "rows stretched and shifted", LineAxis::Rows,
            { { 3, 10, -20.5f, 260.25f }, { 50, 11, 33.3f, 90.0f } } },
        { "columns to other lines", LineAxis::Columns,
            { { 0, 199, 10.0f, 50.0f }, { 199, 0, -5.0f, 140.0f } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage fast(source.size(), QImage::Format_RGB32);
        fast.fill(Qt::black);
        ResampleLines(source, fast, c.axis, c.spans);
        const QImage reference = BySlices(source, source.size(), c.axis, c.spans);
        // The tolerance of 3 absorbs rounding between the two interpolations, so only real
        // disagreements count toward pixelsOver.
        const Difference d = Compare(fast, reference, 3);
        // Edge pixels may fall on the other side of a rounding rule; the content must agree.
        EXPECT_LE(d.pixelsOver, static_cast<int>(c.spans.size()) * 2) << "largest difference " << d.largest;
    }
}

TEST(LineResample, FullLengthIsAnExactCopyAndOnlyCoveredPixelsChange)
{
    const QImage source = Gradient({ 64, 16 });
    // A premultiplied target next to an RGB32 source shows this format is accepted; opaque pixels
    // read back with the same pixel() values in both.
    QImage target(64, 16, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    std::vector<LineSpan> spans;
    for (int j = 0; j < 16; ++j)
        spans.push_back({ j, j, 0.0f, 64.0f });
    // Row 5 alone is squeezed into x 10 up to 30 instead of the full 64.
    spans[5] = { 5, 5, 10.0f, 20.0f };
    ResampleLines(source, target, LineAxis::Rows, spans);
    // Full-length spans onto the same line must reproduce the source exactly, with no
    // interpolation drift.
    for (int y = 0; y < 16; ++y) {
        if (y == 5)
            continue;
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(target.pixel(x, y), source.pixel(x, y)) << x << "," << y;
    }
    // The span from 10 of length 20 covers pixels 10 to 29: 9 and 30 keep the black fill, and 10
    // and 29 are drawn, non-black because the gradient's blue never drops below 7.
    EXPECT_EQ(target.pixel(9, 5), qRgb(0, 0, 0));
    EXPECT_NE(target.pixel(10, 5), qRgb(0, 0, 0));
    EXPECT_NE(target.pixel(29, 5), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(30, 5), qRgb(0, 0, 0));
}

TEST(LineResample, HostileSpansAndImagesChangeNothing)
{
    const QImage source = Gradient({ 32, 8 });
    QImage target(32, 8, QImage::Format_RGB32);
    target.fill(Qt::black);
    // NaN and infinity show that starts and lengths are checked before they become pixel
    // positions.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Out-of-range lines (the source and target have `lines` lines of `length` pixels) and lengths.
    const auto hostile = [nan, inf](int lines, int length) {
        const auto l = static_cast<float>(length);
        return std::vector<LineSpan> {
            { -1, 0, 0, 10 },
            { lines, 0, 0, 10 },
            { 0, -1, 0, 10 },
            { 0, lines, 0, 10 },
            { 0, 0, 0, 0 },
            { 0, 0, 0, -5 },
            { 0, 0, nan, 5 },
            { 0, 0, 0, nan },
            { 0, 0, inf, 5 },
            { 0, 0, l + 8, 10 },
            { 0, 0, -50, 10 },
            { 0, 0, 0, inf },
        };
    };
    // The same list runs along the rows of the 32 x 8 image (8 lines of 32) and along its columns
    // (32 lines of 8), and every pixel must stay black.
    ResampleLines(source, target, LineAxis::Rows, hostile(8, 32));
    ResampleLines(source, target, LineAxis::Columns, hostile(32, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(target.pixel(x, y), qRgb(0, 0, 0));

    // RGB888 is refused: the full-row span leaves pixel 5 black.
    QImage wrongFormat(32, 8, QImage::Format_RGB888);
    wrongFormat.fill(Qt::black);
    ResampleLines(source, wrongFormat, LineAxis::Rows, std::vector<LineSpan> { { 0, 0, 0, 32 } });
    EXPECT_EQ(wrongFormat.pixel(5, 0), qRgb(0, 0, 0));
    // A null target or a null source must simply return; not crashing is the check.
    QImage null;
    ResampleLines(source, null, LineAxis::Rows, std::vector<LineSpan> { { 0, 0, 0, 32 } });
    ResampleLines(QImage(), target, LineAxis::Rows, std::vector<LineSpan> { { 0, 0, 0, 32 } });

    // A huge stretch stays within the line.
    ResampleLines(source, target, LineAxis::Rows, std::vector<LineSpan> { { 0, 0, -1e9f, 2e9f } });
    // The span from -1e9 to 1e9 must be clipped to row 0, leaving row 1 untouched.
    EXPECT_EQ(target.pixel(0, 1), qRgb(0, 0, 0));
}

TEST(LineResample, FillingOutsideLeavesNoStalePixelsOnTheNamedLines)
{
    const QImage source = Gradient({ 40, 30 });
    for (const LineAxis axis : { LineAxis::Rows, LineAxis::Columns }) {
        SCOPED_TRACE(axis == LineAxis::Rows ? "rows" : "columns");
        // Rows mode has 30 lines of 40 pixels, columns mode 40 lines of 30.
        const int lines = axis == LineAxis::Rows ? 30 : 40;
        const float length = axis == LineAxis::Rows ? 40.0f : 30.0f;
        std::vector<LineSpan> spans;
        for (int j = 0; j < lines - 1; ++j) // the last line is named by no span
            spans.push_back({ j, j, 0.3f * j, length - 0.6f * j });
        spans[3].length = 0.0f; // named, draws nothing
        QImage plain(40, 30, QImage::Format_RGB32);
        plain.fill(qRgb(1, 2, 3));
        ResampleLines(source, plain, axis, spans);
        QImage filled(40, 30, QImage::Format_RGB32);
        filled.fill(qRgb(1, 2, 3));
        ResampleLines(source, filled, axis, spans, qRgb(9, 9, 9));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const int line = axis == LineAxis::Rows ? y : x;
                // The unnamed last line keeps the old fill; elsewhere, pixels the plain run left
                // at 1, 2, 3 become 9, 9, 9, since the gradient's blue of at least 7 means no
                // drawn pixel equals that fill.
                const QRgb expected = line == lines - 1  ? qRgb(1, 2, 3)
                    : plain.pixel(x, y) == qRgb(1, 2, 3) ? qRgb(9, 9, 9)
                                                         : plain.pixel(x, y);
                ASSERT_EQ(filled.pixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST(LineResample, SamplesMatchWholeLineSpansAndTheTransposedSourceGivesTheSamePixels)
{
    const QImage source = Gradient({ 90, 70 });
    for (const LineAxis axis : { LineAxis::Rows, LineAxis::Columns }) {
        SCOPED_TRACE(axis == LineAxis::Rows ? "rows" : "columns");
        const bool rows = axis == LineAxis::Rows;
        const int lines = rows ? 70 : 90;
        const int length = rows ? 90 : 70;
        // Each line stretched on its own (no blending between lines), as spans and as samples.
        std::vector<LineSpan> spans;
        std::vector<LineSample> samples;
        for (int j = 0; j < lines; ++j) {
            const float start = 0.25f * j - 3.0f;
            const float kept = length - 0.4f * j;
            spans.push_back({ j, j, start, kept });
            // first is the first pixel whose centre lies at or past start; with start -2 and kept
            // 88.4 (rows, j 4) it gives -2, and last gives ceil(85.9) = 86.
            const int first = static_cast<int>(std::ceil(start - 0.5f));
            const int last = static_cast<int>(std::ceil(start + kept - 0.5f));
            // step is source pixels per target pixel, 90 / 88.4 ≈ 1.018 there, and the offset maps
            // the first pixel's centre back into source coordinates: (−2 + 0.5 + 2) × 1.018 − 0.5
            // ≈ 0.009.
            const double step = length / static_cast<double>(kept);
            samples.push_back({ j, first, last, j, std::min(j + 1, lines - 1), 0,
                (first + 0.5 - start) * step - 0.5, step });
        }
        QImage bySpans(source.size(), QImage::Format_RGB32);
        bySpans.fill(Qt::black);
        ResampleLines(source, bySpans, axis, spans);
        QImage bySamples(source.size(), QImage::Format_RGB32);
        bySamples.fill(Qt::black);
        SampleLines(source, bySamples, axis, samples);
        // Within one level everywhere: spans and samples built this way describe the same mapping.
        EXPECT_LE(Compare(bySpans, bySamples, 1).pixelsOver, 0);

        // Blended lines, darkened: the transposed source must give exactly the same pixels.
        for (LineSample& s : samples)
            s.weight = (s.targetLine * 37) % 257;
        // Only the column path has a transposed form, which reads columns as rows of
        // TransposedPicture.
        if (!rows) {
            QImage direct(source.size(), QImage::Format_RGB32);
            direct.fill(Qt::black);
            SampleLines(source, direct, axis, samples, 180);
            QImage transposed(source.size(), QImage::Format_RGB32);
            transposed.fill(Qt::black);
            SampleColumnsFromTransposed(TransposedPicture(source), transposed, samples, 180);
            EXPECT_EQ(Compare(direct, transposed, 1).pixelsOver, 0); // mixed in another order
            // A drawn pixel mid-picture shows that the equality isn't between two blank images.
            EXPECT_NE(direct.pixel(40, 30), qRgb(0, 0, 0));
        }
    }
    EXPECT_TRUE(TransposedPicture(QImage()).isNull());
    // Pixel (3, 7) of the source lands at (7, 3): rows and columns swap.
    EXPECT_EQ(TransposedPicture(source).pixel(7, 3), source.pixel(3, 7));
}
