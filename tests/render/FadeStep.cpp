// The fade step: alpha table, per-pixel counting, and the fast entry form against the counting one.
#include "render/transitions/FadeStep.h"

#include "support/PixelCheck.h"

#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

using namespace slidecaster;
using slidecaster::testing::Compare;
using slidecaster::testing::Difference;

namespace {

QImage Noise(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));
    return image;
}

QImage Flat(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QPainterPath Disc(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

} // namespace

TEST(FadeAlphaTable, FollowsThePowerOfTheFactorAndReachesZero)
{
    const FadeAlphaTable half(0.5f);
    EXPECT_EQ(half.Alpha(0), 255);
    EXPECT_EQ(half.Alpha(1), 128);
    EXPECT_EQ(half.Alpha(2), 64);
    EXPECT_EQ(half.Alpha(3), 32);
    EXPECT_EQ(half.Alpha(-4), 255);

    // A soft edge factor: multiplying 8-bit alphas would stall well above 0; the formula does not.
    for (const float f : { 0.963f, 0.9f, std::pow(0.2f, 1.0f / 15.0f), std::pow(0.2f, 1.0f / 30.0f) }) {
        SCOPED_TRACE(f);
        const FadeAlphaTable table(f);
        ASSERT_LT(table.FirstZero(), 1000);
        for (std::int64_t m = 1; m <= table.FirstZero() + 5; ++m) {
            EXPECT_LE(table.Alpha(m), table.Alpha(m - 1));
            EXPECT_NEAR(
                table.Alpha(m), 255.0 * std::pow(static_cast<double>(f), static_cast<double>(m)), 0.51);
        }
        EXPECT_EQ(table.Alpha(table.FirstZero()), 0);
        EXPECT_EQ(table.Alpha(table.FirstZero() + 1000000), 0);
    }

    const FadeAlphaTable hard(0.0f);
    EXPECT_EQ(hard.FirstZero(), 1);
    EXPECT_EQ(hard.Alpha(1), 0);
    const FadeAlphaTable keep(1.0f);
    EXPECT_EQ(keep.Alpha(123456), 255);
    const FadeAlphaTable nonsense(std::nanf(""));
    EXPECT_EQ(nonsense.Alpha(1), 0);
}

TEST(FadeStep, CountsSubStepsInsideTheRegionAndBlendsByTheirAlpha)
{
    const QSize size(40, 30);
    FadeStep fade(size, 0.5f);
    QPainterPath left;
    left.addRect(0, 0, 20, 30);
    QPainterPath top;
    top.addRect(0, 0, 40, 10);
    fade.AddRegion(left);
    fade.AddRegion(left);
    fade.AddRegion(top);
    fade.AddRegion(QPainterPath());
    EXPECT_EQ(fade.CountAt(5, 5), 3);
    EXPECT_EQ(fade.CountAt(5, 20), 2);
    EXPECT_EQ(fade.CountAt(30, 5), 1);
    EXPECT_EQ(fade.CountAt(30, 20), 0);
    EXPECT_EQ(fade.AlphaAt(5, 5), 32);

    const QImage& frame = fade.Compose(Flat(size, QColor(0, 0, 255)), Flat(size, QColor(255, 0, 0)));
    EXPECT_EQ(QColor(frame.pixel(30, 20)), QColor(255, 0, 0)); // outgoing untouched
    EXPECT_EQ(QColor(frame.pixel(30, 5)), QColor(128, 0, 127)); // alpha 128
    EXPECT_EQ(QColor(frame.pixel(5, 5)), QColor(32, 0, 223)); // alpha 32
}

TEST(FadeByEntry, EntriesFromRasterisedGrowingRegionsMatchTheCountingReference)
{
    // A disc growing from an off-centre point, k = 3 sub-steps per frame, in a frame whose width is
    // not a multiple of the block width; the fast form must agree exactly at every frame.
    const QSize size(157, 91);
    const float f = 0.93f;
    const QImage incoming = Noise(size, 1);
    const QImage outgoing = Noise(size, 2);
    FadeStep reference(size, f);
    FadeByEntry fast(size, f);
    constexpr int k = 3;
    constexpr int frames = 12;
    for (int s = 1; s <= frames * k; ++s)
        fast.MarkEntered(Disc({ 60.0, 40.0 }, 4.0 * s), s);
    int sub = 0;
    for (int t = 0; t < frames; ++t) {
        for (int i = 0; i < k; ++i) {
            ++sub;
            reference.AddRegion(Disc({ 60.0, 40.0 }, 4.0 * sub));
        }
        SCOPED_TRACE(t);
        const Difference d
            = Compare(reference.Compose(incoming, outgoing), fast.Compose(incoming, outgoing, sub), 0);
        EXPECT_EQ(d.pixelsOver, 0) << "largest difference " << d.largest;
        EXPECT_EQ(fast.AlphaAt(60, 40, sub), reference.AlphaAt(60, 40));
    }
}

TEST(FadeByEntry, ExitsCoverRegionsThatStopHoldingAPixel)
{
    // Two rectangles growing toward each other under the alternate fill rule: where both cover a
    // pixel it leaves the region again, and its alpha stays where it was.
    const QSize size(130, 20);
    const float f = 0.8f;
    FadeStep reference(size, f);
    FadeByEntry fast(size, f);
    constexpr int steps = 12;
    for (int s = 1; s <= steps; ++s) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addRect(0, 0, 8.0 * s, 20);
        path.addRect(130 - 8.0 * s, 0, 8.0 * s, 20);
        reference.AddRegion(path);
    }
    for (int y = 0; y < size.height(); ++y) {
        std::int32_t* entries = fast.EntryRow(y);
        std::int32_t* exits = fast.ExitRow(y);
        for (int x = 0; x < size.width(); ++x) {
            const double centre = x + 0.5;
            const double fromEdge = std::min(centre, 130.0 - centre);
            const double fromOther = std::max(centre, 130.0 - centre);
            entries[x] = static_cast<std::int32_t>(std::ceil(fromEdge / 8.0));
            const auto exit = static_cast<std::int32_t>(std::ceil(fromOther / 8.0));
            exits[x] = exit > steps ? FadeByEntry::kNever : exit;
        }
    }
    const QImage incoming = Flat(size, Qt::white);
    const QImage outgoing = Flat(size, Qt::black);
    const Difference d
        = Compare(reference.Compose(incoming, outgoing), fast.Compose(incoming, outgoing, steps), 0);
    EXPECT_EQ(d.pixelsOver, 0) << "largest difference " << d.largest;
    // The middle pixels entered at 9 and left at 9 (never counted); pixel 60 entered at 8, left at 9.
    EXPECT_EQ(fast.CountAt(64, 0, steps), 0);
    EXPECT_EQ(fast.CountAt(60, 0, steps), 1);
    EXPECT_EQ(reference.CountAt(60, 0), 1);
    EXPECT_EQ(fast.CountAt(2, 0, steps), steps);
}

TEST(FadeByEntry, EmptyFramesAndOddInputsDoNotCrash)
{
    FadeByEntry empty(QSize(0, 0), 0.5f);
    EXPECT_TRUE(empty.Compose(QImage(), QImage(), 3).isNull());
    empty.MarkEntered(Disc({ 0, 0 }, 5), 1);
    FadeStep emptyReference(QSize(0, 0), 0.5f);
    emptyReference.AddRegion(Disc({ 0, 0 }, 5));
    EXPECT_EQ(emptyReference.CountAt(0, 0), 0);

    // Inputs of another size or format are padded or converted; a negative size is an empty frame.
    FadeByEntry fade(QSize(20, 10), 0.0f);
    fade.MarkEntered(Disc({ 0, 0 }, 100), 1);
    const QImage& frame
        = fade.Compose(Flat(QSize(5, 5), Qt::red).convertToFormat(QImage::Format_RGB888), QImage(), 1);
    EXPECT_EQ(frame.size(), QSize(20, 10));
    EXPECT_EQ(QColor(frame.pixel(2, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(frame.pixel(15, 8)), QColor(Qt::black));
    FadeByEntry negative(QSize(-3, 4), 0.5f);
    EXPECT_EQ(negative.size().width(), 0);
}
