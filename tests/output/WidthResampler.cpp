// Width resampling: flat colours stay exact, the vector path matches the portable one byte for byte,
// and both follow a plain floating-point filter to within one step per channel.
#include "output/WidthResampler.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace slidecaster;

namespace {

struct Widths {
    int from, to;
};

// The frames drawn with square pixels and their stored widths, and awkward ones.
const Widths kWidths[] = {
    { 640, 720 },
    { 768, 720 },
    { 854, 720 },
    { 1024, 720 },
    { 640, 480 },
    { 768, 480 },
    { 320, 352 },
    { 384, 352 },
    { 7, 5 },
    { 5, 9 },
    { 3, 2 },
    { 1, 4 },
    { 4, 1 },
    { 720, 720 },
    { 10, 3 },
    { 9, 14 },
};

::testing::Message Describe(const Widths& w)
{
    return ::testing::Message() << w.from << " -> " << w.to;
}

// Noise with sharp steps and flat runs: what a frame with text and edges asks of the filter.
QImage Noise(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool flat = (x / 6 + y) % 3 == 0;
            image.setPixel(x, y, flat ? qRgb(250, 5, 128) : 0xFF000000u | (random.generate() & 0xFFFFFFu));
        }
    return image;
}

double Cubic(double t)
{
    t = std::abs(t);
    return t < 1 ? 1.5 * t * t * t - 2.5 * t * t + 1 : t < 2 ? -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2 : 0;
}

// Straight from the definition: each target column's centre mapped into the source, every source
// column within reach weighed by the (widened when narrowing) Catmull-Rom curve, the weights of the
// columns inside the frame normalised.
QImage Reference(const QImage& source, int to)
{
    const int from = source.width();
    const double scale = static_cast<double>(to) / from, stretch = std::min(1.0, scale);
    QImage target(to, source.height(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < to; ++x) {
            const double centre = (x + 0.5) / scale - 0.5;
            double sums[4] = {}, total = 0;
            for (int i = 0; i < from; ++i) {
                const double w = Cubic((i - centre) * stretch);
                const QRgb p = source.pixel(i, y);
                sums[0] += w * qBlue(p);
                sums[1] += w * qGreen(p);
                sums[2] += w * qRed(p);
                sums[3] += w * qAlpha(p);
                total += w;
            }
            int c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = std::clamp(static_cast<int>(std::lround(sums[k] / total)), 0, 255);
            target.setPixel(x, y, qRgba(c[2], c[1], c[0], c[3]));
        }
    return target;
}

// Every channel within `tolerance`; the first difference beyond it named.
::testing::AssertionResult Near(const QImage& actual, const QImage& expected, int tolerance)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int d
                    = std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((e >> shift) & 0xff));
                if (d > tolerance)
                    return ::testing::AssertionFailure()
                        << "at " << x << "," << y << ": " << std::hex << a << " against " << e;
            }
        }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(WidthResampler, FlatColoursStayExact)
{
    for (const Widths& w : kWidths) {
        SCOPED_TRACE(Describe(w));
        for (const QRgb colour : { qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(90, 200, 17) }) {
            QImage source(w.from, 3, QImage::Format_RGB32);
            source.fill(colour);
            QImage target(w.to, 3, QImage::Format_RGB32);
            ASSERT_TRUE(WidthResampler(w.from, w.to).Resample(source, target));
            QImage expected(w.to, 3, QImage::Format_RGB32);
            expected.fill(colour);
            EXPECT_EQ(target, expected);
        }
    }
}

TEST(WidthResampler, VectorPathMatchesPortableByteForByte)
{
    for (const Widths& w : kWidths) {
        SCOPED_TRACE(Describe(w));
        const QImage source = Noise(w.from, 5, 11);
        const WidthResampler resampler(w.from, w.to);
        QImage fast(w.to, 5, QImage::Format_RGB32), portable(w.to, 5, QImage::Format_RGB32);
        ASSERT_TRUE(resampler.Resample(source, fast));
        ASSERT_TRUE(resampler.ResamplePortable(source, portable));
        EXPECT_EQ(fast, portable);
    }
}

TEST(WidthResampler, FollowsThePlainFilterWithinOneStep)
{
    for (const Widths& w : kWidths) {
        SCOPED_TRACE(Describe(w));
        const QImage source = Noise(w.from, 4, 5);
        QImage target(w.to, 4, QImage::Format_RGB32);
        ASSERT_TRUE(WidthResampler(w.from, w.to).Resample(source, target));
        EXPECT_TRUE(Near(target, Reference(source, w.to), 1));
    }
}

TEST(WidthResampler, AnEdgeKeepsItsPlaceOnScreen)
{
    // Black left of column 160 of 640, white right of it: at 720 columns the step lies at 180.
    QImage source(640, 2, QImage::Format_RGB32);
    source.fill(Qt::white);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 160; ++x)
            source.setPixel(x, y, qRgb(0, 0, 0));
    QImage target(720, 2, QImage::Format_RGB32);
    ASSERT_TRUE(WidthResampler(640, 720).Resample(source, target));
    double covered = 0; // the white area left of the middle, in target columns
    for (int x = 0; x < 360; ++x)
        covered += qGreen(target.pixel(x, 0)) / 255.0;
    EXPECT_NEAR(360 - covered, 180.0, 0.1);
}

TEST(WidthResampler, RefusesFramesOfAnotherShape)
{
    const WidthResampler resampler(640, 720);
    const QImage source = Noise(640, 4, 1);
    QImage target(720, 4, QImage::Format_RGB32);
    QImage wrongHeight(720, 5, QImage::Format_RGB32);
    QImage wrongFormat(720, 4, QImage::Format_RGB888);
    EXPECT_FALSE(resampler.Resample(source, wrongHeight));
    EXPECT_FALSE(resampler.Resample(source, wrongFormat));
    EXPECT_FALSE(resampler.Resample(Noise(641, 4, 1), target));
    EXPECT_FALSE(resampler.Resample(QImage(), target));
    EXPECT_FALSE(resampler.Resample(source.convertToFormat(QImage::Format_RGB888), target));
    EXPECT_TRUE(resampler.Resample(source, target));
}
