// The edit canvas's arithmetic as tables.
#include "editing/EditGeometry.h"

#include <gtest/gtest.h>

namespace slidecaster {
namespace {

// Formats a rectangle as "x,y wxh" for trace and failure messages.
std::string Describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

// Left, top, right, bottom as the dialog counts them.
QRect Edges(int l, int t, int r, int b)
{
    // Converts exclusive right and bottom edges into a size. For example, Edges(0, 60, 640, 420)
    // is 640 wide and 360 high at y = 60.
    return QRect(QPoint(l, t), QSize(r - l, b - t));
}

bool Inside(const QRect& box, QSize canvas)
{
    // Treats the right and bottom edges as exclusive, so a box that ends exactly on the canvas
    // edge still counts as inside.
    return box.x() >= 0 && box.y() >= 0 && box.x() + box.width() <= canvas.width()
        && box.y() + box.height() <= canvas.height();
}

TEST(EditGeometry, FitsPicturesIntoTheFrame)
{
    struct Case {
        QSize master;
        QSize display;
        float scale;
        QPoint origin;
    };
    // The pictures fit a 660 × 480 frame whose top-left is at (20, 20). Each is scaled by its
    // limiting side and centred. Take 3000 × 4500: height limits, scale 4500 / 480 = 9.375, width
    // 320, x = 20 + (660 − 320) / 2 = 190. For 20000 × 10 the height would be under one pixel, so
    // it becomes 1 and y = 20 + 479 / 2 = 259. An empty master gives all zeros.
    const Case cases[] = {
        { { 4000, 3000 }, { 640, 480 }, 6.25f, { 30, 20 } },
        { { 660, 480 }, { 660, 480 }, 1.0f, { 20, 20 } },
        { { 1320, 480 }, { 660, 240 }, 2.0f, { 20, 140 } },
        { { 6000, 4000 }, { 660, 440 }, 6000.0f / 660, { 20, 40 } },
        { { 3000, 4500 }, { 320, 480 }, 9.375f, { 190, 20 } }, // portrait 2:3
        { { 1080, 1920 }, { 270, 480 }, 4.0f, { 215, 20 } }, // portrait 9:16
        { { 20000, 10 }, { 660, 1 }, 20000.0f / 660, { 20, 259 } }, // a line still has a row
        { {}, {}, 0.0f, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.master.width()) + "x" + std::to_string(c.master.height()));
        const FrameFit fit = FitIntoFrame(c.master);
        EXPECT_EQ(fit.display, c.display);
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.origin, c.origin);
    }
}

TEST(EditGeometry, FitsTheSelectionToTheOutputAspectInsideItself)
{
    struct Case {
        QRect selection;
        int preference;
        QRect expected;
    };
    // Preference 1 is 16:9 and 0 is 4:3. For 640 × 480 at 16:9 the height is 640 × 9 / 16 = 360,
    // and the 120 removed is split 60 and 60. For 660 × 480 at 4:3 the width is 640, cutting 10
    // each side. At 16:9 the same box keeps 372 of its 480 rows, so 54 go from each end.
    const Case cases[] = {
        { Edges(0, 0, 640, 480), 1, Edges(0, 60, 640, 420) }, // 4:3 locked to 16:9: 60 off top and bottom
        { Edges(0, 0, 640, 480), 0, Edges(0, 0, 640, 480) }, // already 4:3
        { Edges(0, 0, 660, 480), 0, Edges(10, 0, 650, 480) }, // slightly wide: 10 off each side
        { Edges(0, 0, 660, 480), 1, Edges(0, 54, 660, 426) },
        { Edges(100, 100, 500, 200), 0, Edges(233, 100, 367, 200) }, // wide: narrowed about its centre
        { Edges(0, 0, 640, 480), 2, Edges(0, 0, 640, 480) }, // unknown preference
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.selection) + " preference " + std::to_string(c.preference));
        const QRect fitted = FitSelectionToAspect(c.selection, c.preference);
        EXPECT_EQ(fitted, c.expected) << Describe(fitted);
        // The fitted box may only shrink inside the selection, never grow past it.
        EXPECT_TRUE(c.selection.contains(fitted));
        // Fitting an already fitted box must change nothing.
        EXPECT_EQ(FitSelectionToAspect(fitted, c.preference), fitted); // every repaint fits again
    }
}

TEST(EditGeometry, MapsCropsToThePictureWithEdgesOnTheCanvasEdge)
{
    struct Case {
        QRect crop;
        QSize display;
        QSize master;
        QRect expected;
    };
    // Crop edges scale by master over display size. For example, 66 × 6000 / 660 = 600 and 330
    // gives 3000. The case below checks that a crop reaching the canvas edge maps onto the
    // master's edge.
    const Case cases[] = {
        { Edges(0, 0, 640, 480), { 640, 480 }, { 4000, 3000 }, Edges(0, 0, 4000, 3000) },
        // Truncating 639 x 751/480 gives 999: the whole-canvas crop would lose a column.
        { Edges(0, 0, 639, 480), { 639, 480 }, { 1000, 751 }, Edges(0, 0, 1000, 751) },
        { Edges(66, 44, 330, 220), { 660, 440 }, { 6000, 4000 }, Edges(600, 400, 3000, 2000) },
        { Edges(1, 1, 2, 2), { 660, 440 }, { 660, 440 }, Edges(1, 1, 2, 2) },
        { Edges(320, 0, 640, 480), { 640, 480 }, { 1280, 960 }, Edges(640, 0, 1280, 960) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.crop));
        EXPECT_EQ(MapCropToMaster(c.crop, c.display, c.master), c.expected);
    }
}

TEST(EditGeometry, DragsTheSelection)
{
    const QSize canvas(640, 480);
    const QRect selection = Edges(100, 100, 300, 250);
    // A point a few pixels inside a corner still catches it, as (295, 245) does against right 299
    // and bottom 249. (106, 106) is six in on both axes and misses.
    EXPECT_EQ(CornerAt(selection, { 100, 100 }), SelectionCorner::UpperLeft);
    EXPECT_EQ(CornerAt(selection, { 299, 100 }), SelectionCorner::UpperRight);
    EXPECT_EQ(CornerAt(selection, { 295, 245 }), SelectionCorner::LowerRight);
    EXPECT_EQ(CornerAt(selection, { 105, 249 }), SelectionCorner::LowerLeft);
    EXPECT_EQ(CornerAt(selection, { 106, 106 }), SelectionCorner::None);

    EXPECT_EQ(MoveSelection(selection, { 10, -20 }, canvas), Edges(110, 80, 310, 230));
    // A move that would push the right edge to 641 is refused whole rather than clamped, so the
    // selection comes back unchanged.
    EXPECT_EQ(MoveSelection(selection, { 341, 0 }, canvas), selection); // would leave on the right

    struct Case {
        SelectionCorner corner;
        QPoint pointer;
        bool lock;
        QRect expected;
    };
    // Refused resizes return the selection unchanged. In the last locked case the pointer moved
    // 100 left and 95 up, so y follows and the height is 245. That derives a width of about 326,
    // which would put the left edge at −26. The left edge is clamped to 0, giving width 300,
    // height 300 × 3 / 4 = 225 and top 250 − 225 = 25.
    const Case cases[] = {
        { SelectionCorner::LowerRight, { 400, 300 }, false, Edges(100, 100, 400, 300) },
        { SelectionCorner::UpperLeft, { 0, 0 }, false, Edges(0, 0, 300, 250) },
        { SelectionCorner::UpperLeft, { 296, 100 }, false, selection }, // under 6 wide
        { SelectionCorner::LowerRight, { 641, 300 }, false, selection }, // outside the canvas
        { SelectionCorner::LowerRight, { 640, 480 }, false, Edges(100, 100, 640, 480) },
        // Locked to 4:3: x follows the pointer when it moved more vertically, y is derived.
        { SelectionCorner::LowerRight, { 320, 400 }, true, Edges(100, 100, 320, 265) },
        // y follows, x derived: 200 high gives 266 wide.
        { SelectionCorner::LowerRight, { 380, 300 }, true, Edges(100, 100, 366, 300) },
        // Derived past the left edge: clamped there and y derived back from the clamped width.
        { SelectionCorner::UpperLeft, { 0, 5 }, true, Edges(0, 25, 300, 250) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.corner)) + " to " + std::to_string(c.pointer.x()) + ","
            + std::to_string(c.pointer.y()) + (c.lock ? " locked" : ""));
        // The final 0 is the same preference that FitSelectionToAspect treats as 4:3, and it gives
        // the ratio the locked cases keep.
        const QRect resized = ResizeSelection(selection, c.corner, c.pointer, canvas, c.lock, 0);
        EXPECT_EQ(resized, c.expected) << Describe(resized);
        EXPECT_TRUE(Inside(resized, canvas));
    }
}

TEST(EditGeometry, PlacesNewTextBoxesOnTheGridAndInsideEveryCanvas)
{
    // The 660-wide grid: five columns 128 apart from x = 18, rows 20 apart from 140 above the bottom.
    const QSize wide(660, 480);
    // Text slot n sits in column n mod 5 and row n / 5. For example, slot 29 is column 4 at x = 18
    // + 4 × 128 = 530 and row 5 at y = 340 + 5 × 20 = 440, where 340 is 480 − 140.
    EXPECT_EQ(TextBoxPlacement(wide, 0), QRect(18, 340, 100, 16));
    EXPECT_EQ(TextBoxPlacement(wide, 4), QRect(530, 340, 100, 16));
    EXPECT_EQ(TextBoxPlacement(wide, 5), QRect(18, 360, 100, 16));
    EXPECT_EQ(TextBoxPlacement(wide, 29), QRect(530, 440, 100, 16));

    // The shapes include canvases smaller than a grid slot, such as 5 × 5 and 660 × 1. There every
    // slot must still land inside, with each side at least kMinimumBoxSide or the whole canvas
    // side.
    const QSize shapes[] = { wide, { 320, 480 }, { 270, 480 }, { 219, 480 }, { 660, 60 }, { 660, 1 },
        { 40, 30 }, { 5, 5 }, { 110, 480 } };
    for (QSize canvas : shapes) {
        for (int n = 0; n < 30; ++n) {
            SCOPED_TRACE(std::to_string(canvas.width()) + "x" + std::to_string(canvas.height()) + " text "
                + std::to_string(n));
            const QRect text = TextBoxPlacement(canvas, n);
            EXPECT_TRUE(Inside(text, canvas)) << Describe(text);
            EXPECT_GE(text.width(), std::min(kMinimumBoxSide, canvas.width()));
            EXPECT_GE(text.height(), std::min(kMinimumBoxSide, canvas.height()));
            const QRect decoration = DecorationPlacement(canvas, n);
            EXPECT_TRUE(Inside(decoration, canvas)) << Describe(decoration);
            EXPECT_GE(decoration.width(), std::min(kMinimumBoxSide, canvas.width()));
        }
    }
}

TEST(EditGeometry, PlacesDecorationsOnTheirGrid)
{
    const QSize wide(660, 480);
    // Decoration slots use ten columns 65 apart from x = 5 and rows 65 apart from y = 0, each 60 ×
    // 60. Slot 29 is column 9 at x = 590 and row 2 at y = 130.
    EXPECT_EQ(DecorationPlacement(wide, 0), QRect(5, 0, 60, 60));
    EXPECT_EQ(DecorationPlacement(wide, 1), QRect(70, 0, 60, 60));
    EXPECT_EQ(DecorationPlacement(wide, 9), QRect(590, 0, 60, 60));
    EXPECT_EQ(DecorationPlacement(wide, 10), QRect(5, 65, 60, 60));
    EXPECT_EQ(DecorationPlacement(wide, 29), QRect(590, 130, 60, 60));
}

TEST(EditGeometry, KeepsBoxesInsideWithGaps)
{
    const QSize canvas(660, 480);
    // The clamped box ends 10 short of the right edge (660 − 60 − 590) and 26 short of the bottom
    // (480 − 60 − 394). Without gaps, the third case reaches the edges exactly: 660 − 100 = 560
    // and 480 − 16 = 464.
    EXPECT_EQ(ClampBoxInto(QRect(700, 500, 60, 60), canvas, kDecorationRightGap, kDecorationBottomGap),
        QRect(590, 394, 60, 60));
    EXPECT_EQ(ClampBoxInto(QRect(-5, -9, 100, 16), canvas), QRect(0, 0, 100, 16));
    EXPECT_EQ(ClampBoxInto(QRect(650, 470, 100, 16), canvas), QRect(560, 464, 100, 16));
    // A negative or zero size is raised to the 6 × 6 minimum. A box larger than the canvas is cut
    // to the canvas and moved to the origin.
    EXPECT_EQ(BoundBox(QRect(-50, -50, 0, -3), canvas), QRect(0, 0, 6, 6));
    EXPECT_EQ(BoundBox(QRect(10, 10, 5000, 5000), canvas), QRect(0, 0, 660, 480));
}

TEST(EditGeometry, FollowsTheFontRulesOfTextBoxes)
{
    EXPECT_EQ(FontHeightForBox(20), 16);
    EXPECT_EQ(FontHeightForBox(6), 4);

    struct Case {
        QSize box;
        int font;
        int measured;
        QSize expected;
    };
    const Case cases[] = {
        { { 100, 16 }, 24, 150, { 160, 28 } }, // taller font: the box grows, then fits the text
        { { 100, 16 }, 8, 50, { 157, 12 } }, // smaller font: wider for the text, then as high as the font
        { { 6, 6 }, 1, 0, { 133, 6 } }, // the smallest box stays 6 high
        { { 300, 40 }, -36, 120, { 300, 40 } }, // a character height counts by its size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.font));
        EXPECT_EQ(SizeForChosenFont(c.box, c.font, c.measured), c.expected);
    }
}

TEST(EditGeometry, ResizesTextBoxesThroughTheirHandles)
{
    const QSize canvas(660, 480);
    const QRect box(100, 100, 100, 20);
    EXPECT_EQ(HandleAt(box, { 200, 120 }), BoxHandle::LowerRight);
    EXPECT_EQ(HandleAt(box, { 201, 110 }), BoxHandle::Right);
    EXPECT_EQ(HandleAt(box, { 150, 118 }), BoxHandle::Bottom);
    EXPECT_EQ(HandleAt(box, { 100, 100 }), BoxHandle::Other);
    EXPECT_EQ(HandleAt(box, { 150, 110 }), BoxHandle::None);

    struct Case {
        BoxHandle handle;
        QPoint pointer;
        int measured;
        QSize size;
        int font;
    };
    // Take the Right handle at x = 150: the box is 50 wide, under the measured 150. Width, height
    // and font all scale by 50 / 100, giving 50 × 10 and font 8. A taller box whose width still
    // holds the text scales the font by height, as with 20 → 40 giving 32. At (900, 900) the box
    // is cut to 560 × 380, the room left from (100, 100), and the font becomes 16 × 380 / 20 =
    // 304.
    const Case cases[] = {
        { BoxHandle::Right, { 150, 0 }, 150, { 50, 10 }, 8 }, // narrower than the text: scaled down
        { BoxHandle::Right, { 300, 0 }, 80, { 200, 20 }, 16 }, // wider: the font stays
        { BoxHandle::Bottom, { 0, 140 }, 80, { 100, 40 }, 32 }, // the text fits: the font follows
        { BoxHandle::Bottom, { 0, 140 }, 150, { 100, 40 }, 16 }, // it does not: the font stays
        { BoxHandle::LowerRight, { 250, 150 }, 80, { 150, 50 }, 40 },
        { BoxHandle::LowerRight, { 150, 150 }, 80, { 50, 10 }, 8 }, // narrower than the text
        { BoxHandle::LowerRight, { 90, 90 }, 80, { 6, 6 }, 4 }, // never under 6 x 6
        { BoxHandle::LowerRight, { 900, 900 }, 80, { 560, 380 }, 304 }, // never past the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pointer.x()) + "," + std::to_string(c.pointer.y()));
        // 16 is the current font height. measured is the width of the text at that height, which
        // decides whether the box is narrower than its text.
        const TextBoxResize resized = ResizeTextBox(box, c.handle, c.pointer, 16, c.measured, canvas);
        EXPECT_EQ(resized.size, c.size);
        EXPECT_EQ(resized.fontHeight, c.font);
    }
}

} // namespace
} // namespace slidecaster
