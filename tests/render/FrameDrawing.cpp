/*
 * Tests the frame drawing routines on small frames: scaling a picture into a rectangle, turning it
 * about the frame's centre, copying when no scaling is needed, deciding whether a rectangle covers
 * every pixel, and mixing two frames or a frame and a colour by an 8-bit weight. Each vector
 * routine is held byte for byte to its counterpart in the reference namespace, on noise so that
 * any change of a single bit shows. Against QPainter it is held only to a few levels, on smooth
 * gradients where rounding differs least.
 */
#include "render/FrameDrawing.h"

#include "support/PixelCheck.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <gtest/gtest.h>
#include <optional>

using namespace slidecaster;
using slidecaster::testing::Compare;

namespace {

// Seeded, so the same seed always yields the same picture; the alpha byte is forced opaque to suit
// the RGB32 format.
QImage Noise(QSize size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Writes whole rows through the scan line instead of calling setPixel per pixel.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// A smooth picture, where 8-bit weights and QPainter's own rounding differ by a level or two at most.
QImage Gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                qRgb(x * 255 / size.width(), y * 255 / size.height(),
                    (x + y) * 127 / (size.width() + size.height())));
    return image;
}

// A picture stretched over a target, and turned about the frame's centre when `degrees` is given.
struct DrawCase {
    QSize picture;
    QRectF target;
    // Left empty for a plain scaled draw; set, even to 0, for a turned one.
    std::optional<double> degrees = std::nullopt;
};

// Scales up and down, fractional and whole offsets, targets reaching outside the frame, one-pixel
// pictures; turned by the angles of the turning effects (small, a quarter, past a half turn, negative).
const DrawCase kDrawCases[] = {
    { { 90, 60 }, { 0, 0, 72, 48 } },
    { { 90, 60 }, { -9.3, -6.7, 90.6, 60.4 } },
    { { 72, 48 }, { 0.4, 0, 72, 48 } },
    { { 72, 48 }, { 0, -0.75, 72, 48 } },
    { { 72, 48 }, { 3, 5, 72, 48 } },
    { { 40, 30 }, { 10.2, 7.9, 50.5, 31.1 } },
    { { 33, 17 }, { -20, -10, 120, 70 } },
    { { 1, 1 }, { 5, 5, 20, 20 } },
    { { 2, 1 }, { 0, 0, 72, 48 } },
    { { 500, 20 }, { -300.5, 10.25, 600, 24 } },
    { { 72, 48 }, { 80, 60, 10, 10 } },
    { { 72, 48 }, { 0, 0, 0, 10 } },
    { { 90, 60 }, { -9.3, -6.7, 90.6, 60.4 }, 29.4 },
    { { 72, 48 }, { 0, 0, 72, 48 }, 0.0 },
    { { 72, 48 }, { 0, 0, 72, 48 }, 90.0 },
    { { 60, 40 }, { 6.5, 4.25, 60, 40 }, -45.0 },
    { { 40, 30 }, { 10.2, 7.9, 50.5, 31.1 }, 200.0 },
    { { 120, 80 }, { -30, -20, 132, 88 }, 359.5 },
    { { 1, 1 }, { 5, 5, 20, 20 }, 12.0 },
    { { 2, 1 }, { 0, 0, 72, 48 }, 3.0 },
    { { 72, 48 }, { 80, 60, 10, 10 }, 10.0 },
    { { 33, 17 }, { -20, -10, 120, 70 }, -170.0 },
};

::testing::Message Describe(const DrawCase& c)
{
    ::testing::Message message;
    // Names the case in the trace, since the cases share one loop.
    message << c.picture.width() << "x" << c.picture.height() << " into " << c.target.x() << ","
            << c.target.y() << " " << c.target.width() << "x" << c.target.height();
    if (c.degrees)
        message << " turned " << *c.degrees;
    return message;
}

} // namespace

TEST(FrameDrawing, VectorDrawingMatchesPortableByteForByte)
{
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(Describe(c));
        const QImage picture = Noise(c.picture, 3);
        // The frame starts as noise too, so any pixel one routine writes and the other leaves
        // untouched shows as a difference.
        QImage fast = Noise({ 72, 48 }, 4);
        QImage portable = fast.copy();
        if (c.degrees) {
            DrawTurnedPicture(fast, picture, c.target, *c.degrees);
            reference::DrawTurnedPicture(portable, picture, c.target, *c.degrees);
        } else {
            DrawScaledPicture(fast, picture, c.target);
            reference::DrawScaledPicture(portable, picture, c.target);
        }
        // Exact equality: the vector and reference routines must agree on every byte, including
        // the pixels outside the target.
        EXPECT_EQ(fast, portable);
    }
}

TEST(FrameDrawing, DrawingAgreesWithQPainter)
{
    const QColor background(10, 200, 30);
    for (const DrawCase& c : kDrawCases) {
        // Cases narrower than 8 pixels are skipped.
        if (c.picture.width() < 8)
            continue; // QPainter blends the edges of a tiny picture with what lies outside it
        SCOPED_TRACE(Describe(c));
        const QImage picture = Gradient(c.picture);
        QImage ours(72, 48, QImage::Format_RGB32);
        ours.fill(background);
        QImage painted = ours.copy();
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (c.degrees) {
            DrawTurnedPicture(ours, picture, c.target, *c.degrees);
            QTransform turn;
            // The turn is about the centre of the 72 x 48 frame, (36, 24), which is where
            // DrawTurnedPicture turns.
            turn.translate(36, 24);
            turn.rotate(*c.degrees);
            turn.translate(-36, -24);
            painter.setTransform(turn);
        } else {
            DrawScaledPicture(ours, picture, c.target);
        }
        painter.drawImage(c.target, picture);
        painter.end();
        // The same pixels covered, and the same colours within a level or two.
        EXPECT_LE(Compare(ours, painted, 3).pixelsOver, 0);
    }
}

// A target of the picture's own size at whole-pixel offsets copies the picture, clipped by the
// frame's edge.
TEST(FrameDrawing, UnscaledWholePixelDrawingCopies)
{
    const QImage picture = Noise({ 30, 20 }, 5);
    QImage frame(40, 30, QImage::Format_RGB32);
    frame.fill(Qt::black);
    DrawScaledPicture(frame, picture, QRectF(15, 12, 30, 20));
    // The frame is 40 x 30, so from (15, 12) only 25 x 18 of the picture lands inside it.
    EXPECT_EQ(frame.copy(15, 12, 25, 18), picture.copy(0, 0, 25, 18));
    // The pixels just left of and just above the target stay black.
    EXPECT_EQ(frame.pixel(14, 12), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(15, 11), qRgb(0, 0, 0));
}

// A rectangle covers the frame only if every pixel centre lies inside it.
TEST(FrameDrawing, CoverageOfTheFrame)
{
    const QSize frame(720, 480);
    EXPECT_TRUE(CoversFrame({ 0, 0, 720, 480 }, frame));
    EXPECT_TRUE(CoversFrame({ -40.5, -3, 900, 600 }, frame));
    // From 0.5 to 720.1 takes in centres 0.5 through 719.5.
    EXPECT_TRUE(CoversFrame({ 0.5, 0.5, 719.6, 479.6 }, frame)); // every pixel centre inside
    // Starting at 0.6 misses the first column's centre at 0.5.
    EXPECT_FALSE(CoversFrame({ 0.6, 0, 720, 480 }, frame));
    EXPECT_FALSE(CoversFrame({ 0, 0, 719.5, 480 }, frame)); // the last column's centre is on the edge
    EXPECT_FALSE(CoversFrame({ 0, 0, 720, 479 }, frame));
}

TEST(FrameDrawing, MixingWeightsAndPlates)
{
    const QImage from = Noise({ 37, 5 }, 6);
    const QImage to = Noise({ 37, 5 }, 7);
    QImage frame(37, 5, QImage::Format_RGB32);
    // Weights run from 0, all of from, to 256, all of to.
    MixFrames(frame, from, to, 0);
    EXPECT_EQ(frame, from);
    MixFrames(frame, from, to, 256);
    EXPECT_EQ(frame, to);
    MixFrames(frame, from, to, 64);
    const QRgb a = from.pixel(3, 2), b = to.pixel(3, 2), m = frame.pixel(3, 2);
    // At weight 64 each channel is (from x 192 + to x 64) >> 8, truncated.
    EXPECT_EQ(qRed(m), (qRed(a) * 192 + qRed(b) * 64) >> 8);
    EXPECT_EQ(qBlue(m), (qBlue(a) * 192 + qBlue(b) * 64) >> 8);
    // The result's alpha stays 255.
    EXPECT_EQ(qAlpha(m), 255);

    QImage portable(37, 5, QImage::Format_RGB32);
    // Weights that are not powers of two, where the vector and reference rounding could part.
    for (int weight : { 1, 100, 255 }) {
        MixFrames(frame, from, to, weight);
        reference::MixFrames(portable, from, to, weight);
        EXPECT_EQ(frame, portable) << weight;
    }

    MixFrameWithColour(frame, from, qRgb(255, 255, 255), 256);
    EXPECT_EQ(frame.pixel(36, 4), qRgb(255, 255, 255));
    // Mixing halfway with black halves each channel, truncated.
    MixFrameWithColour(frame, from, qRgb(0, 0, 0), 128);
    EXPECT_EQ(qGreen(frame.pixel(36, 4)), qGreen(from.pixel(36, 4)) / 2);

    // Mismatched sizes are refused, the frame untouched.
    const QImage before = frame.copy();
    // The to picture is one column narrower than the frame.
    MixFrames(frame, from, Noise({ 36, 5 }, 8), 128);
    EXPECT_EQ(frame, before);
}
