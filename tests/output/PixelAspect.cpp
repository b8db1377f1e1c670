// The square-pixel width frames are drawn at for each stored width and pixel shape.
#include "output/PixelAspect.h"

#include <gtest/gtest.h>

using namespace slidecaster;

TEST(PixelAspect, SquarePixelWidths)
{
    struct Case {
        int stored;
        PixelAspect pixel;
        int drawn;
    };
    const Case cases[] = {
        { 720, { 8, 9 }, 640 }, // DVD NTSC 4:3
        { 720, { 16, 15 }, 768 }, // DVD PAL 4:3
        { 720, { 32, 27 }, 854 }, // DVD NTSC 16:9: 853.3 to the nearest even width
        { 720, { 64, 45 }, 1024 }, // DVD PAL 16:9
        { 480, { 4, 3 }, 640 }, // SVCD NTSC 4:3
        { 480, { 8, 5 }, 768 }, // SVCD PAL 4:3
        { 352, { 10, 11 }, 320 }, // VCD NTSC
        { 352, { 12, 11 }, 384 }, // VCD PAL
        { 1280, { 1, 1 }, 1280 },
        { 720, { 3, 3 }, 720 },
        { 720, { 0, 1 }, 720 },
        { 720, { 1, 0 }, 720 },
        { 720, { -8, 9 }, 720 },
        { 720, { 5, 1 }, 720 },
        { 720, { 1, 5 }, 720 },
        { 0, { 8, 9 }, 0 },
        { 1, { 4, 3 }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << " at " << c.pixel.num << ":" << c.pixel.den);
        EXPECT_EQ(SquarePixelWidth(c.stored, c.pixel), c.drawn);
    }
}
