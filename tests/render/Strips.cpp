// Strip geometry of Accordion and Blinds, and the Blinds timing.
#include "render/transitions/Strips.h"

#include <gtest/gtest.h>

using namespace slidecaster;

// 224 / 6 is 37 with 2 left over, and the first two strips take one extra pixel each. So each x is
// the sum of the widths before it: 0, 38, 76, 113, 150, 187, and 187 + 37 = 224.
TEST(Strips, SixStripsOfA224PixelFrame)
{
    const std::vector<Strip> strips = CutStrips(224, 6);
    ASSERT_EQ(strips.size(), 6u);
    const int widths[] = { 38, 38, 37, 37, 37, 37 };
    const int xs[] = { 0, 38, 76, 113, 150, 187 };
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(strips[j].width, widths[j]);
        EXPECT_EQ(strips[j].x, xs[j]);
    }
}

// For every width and count, the strips must tile [0, w) with no gap or overlap. With w = 3 and n
// = 6, the widths can only be 0 or 1, so three strips have width 1 and three are empty.
TEST(Strips, AlwaysCoverTheWholeFrame)
{
    // Narrow frames (below count^2, below count, empty) included; bad counts act as one strip.
    for (const auto& [w, n] : { std::pair { 224, 6 }, { 720, 10 }, { 1920, 7 }, { 30, 8 }, { 17, 4 },
             { 10, 4 }, { 3, 6 }, { 0, 5 }, { 100, 0 }, { 100, -3 } }) {
        SCOPED_TRACE(std::to_string(w) + " / " + std::to_string(n));
        const std::vector<Strip> strips = CutStrips(w, n);
        // Counts of zero or below still give exactly one strip, so the loop always has a last
        // strip to compare against.
        ASSERT_EQ(static_cast<int>(strips.size()), std::max(1, n));
        int x = 0;
        for (const Strip& s : strips) {
            EXPECT_EQ(s.x, x);
            EXPECT_GE(s.width, 0);
            // No strip may be more than one pixel wider than the last one. This allows the extra
            // pixels to sit in front of the last strip without fixing where they go.
            EXPECT_LE(s.width - strips.back().width, 1);
            x += s.width;
        }
        EXPECT_EQ(x, w);
    }
}

// Left to right, strip 3 starts at trunc(7.5) = 7. The starts run from 0 up to 17 for strip 7.
// Right to left reverses them: strip 0 starts at 20 and strip 7 at trunc(2.5) = 2.
TEST(Strips, BlindsStartFrames)
{
    // n = 8, N = 50: strip j starts at trunc(2.5 j) (left to right) or trunc(2.5 (8 - j)).
    for (int j = 0; j < 8; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(BlindsStartFrame(j, 8, 50, BlindsDirection::LeftToRight), static_cast<int>(2.5 * j));
        EXPECT_EQ(BlindsStartFrame(j, 8, 50, BlindsDirection::RightToLeft), static_cast<int>(2.5 * (8 - j)));
    }
}

// At N = 50 each phase lasts 15 frames. The strip narrows about its centre x = 28 + 14 = 42 until
// width 0 at start + 14. It widens back to 28 at start + 29, and it is Done with the full
// rectangle from start + 30. Before start it waits at full size.
TEST(Strips, BlindsStripNarrowsFifteenFramesThenWidensFifteen)
{
    const Strip strip { 28, 28 };
    const int start = BlindsStartFrame(3, 8, 50, BlindsDirection::LeftToRight); // 7
    EXPECT_EQ(BlindsStripAt(strip, 168, start, start - 1, 50).phase, BlindsPhase::Waiting);
    EXPECT_EQ(BlindsStripAt(strip, 168, start, start - 1, 50).rect, QRectF(28, 0, 28, 168));
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const BlindsStripFrame narrowing = BlindsStripAt(strip, 168, start, start + i, 50);
        EXPECT_EQ(narrowing.phase, BlindsPhase::Narrowing);
        EXPECT_NEAR(narrowing.rect.width(), 28.0 * (14 - i) / 15.0, 1e-3);
        EXPECT_NEAR(narrowing.rect.center().x(), 42.0, 1e-3); // about the strip's centre
        const BlindsStripFrame widening = BlindsStripAt(strip, 168, start, start + 15 + i, 50);
        EXPECT_EQ(widening.phase, BlindsPhase::Widening);
        EXPECT_NEAR(widening.rect.width(), 28.0 * (i + 1) / 15.0, 1e-3);
        EXPECT_NEAR(widening.rect.center().x(), 42.0, 1e-3);
    }
    EXPECT_EQ(BlindsStripAt(strip, 168, start, start + 30, 50).phase, BlindsPhase::Done);
    EXPECT_EQ(BlindsStripAt(strip, 168, start, start + 30, 50).rect, QRectF(28, 0, 28, 168));
}

// Every strip, in both directions and for each frame count, must reach width 0 during its own
// phases. It must also finish at exactly full width on the last frame, not still narrowing or
// waiting.
TEST(Strips, BlindsStripsCloseAndOpenCompletelyWhenThePhaseIsFractional)
{
    // 0.3 N = 17.4 at N = 58: counted frame by frame, strips would end at 94 % with background between.
    for (const int frames : { 58, 7, 13, 1, 2, 101 }) {
        for (const auto direction : { BlindsDirection::LeftToRight, BlindsDirection::RightToLeft }) {
            SCOPED_TRACE(
                std::to_string(frames) + (direction == BlindsDirection::LeftToRight ? " ltr" : " rtl"));
            for (int j = 0; j < 8; ++j) {
                const Strip strip { j * 30, 30 };
                const int start = BlindsStartFrame(j, 8, frames, direction);
                // The search starts at full width, so a strip that never enters Narrowing or
                // Widening fails the check for 0.
                double narrowest = 30.0;
                for (int t = 0; t < frames; ++t) {
                    const BlindsStripFrame f = BlindsStripAt(strip, 10, start, t, frames);
                    EXPECT_GE(f.rect.width(), 0.0);
                    EXPECT_LE(f.rect.width(), 30.0);
                    if (f.phase == BlindsPhase::Narrowing || f.phase == BlindsPhase::Widening)
                        narrowest = std::min(narrowest, f.rect.width());
                }
                EXPECT_EQ(narrowest, 0.0) << "strip " << j;
                if (frames < 2)
                    continue; // one frame cannot both close and open a strip: it shows them closed
                const BlindsStripFrame last = BlindsStripAt(strip, 10, start, frames - 1, frames);
                EXPECT_NE(last.phase, BlindsPhase::Narrowing) << "strip " << j;
                EXPECT_NE(last.phase, BlindsPhase::Waiting) << "strip " << j;
                EXPECT_DOUBLE_EQ(last.rect.width(), 30.0) << "strip " << j;
            }
        }
    }
}
