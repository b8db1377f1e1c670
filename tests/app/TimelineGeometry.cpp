// The film strip's numbers: cells in view, cells in all, scrolling limits and what a point hits.
#include "app/TimelineGeometry.h"

#include <gtest/gtest.h>

using namespace slidecaster::timeline;

// Every case fits VisibleCells as width / 138 + 1, so 137 px gives 1 and 414 px gives 4. It also
// fits CellCount as the larger of pictures and visible cells plus two: 3 pictures with 4 visible
// give 6, and 0 pictures still give 3.
TEST(TimelineGeometry, CountsCellsForWidthsAndPictures)
{
    struct Case {
        int width, pictures, visible, cells;
    };
    const Case cases[] = {
        { 414, 3, 4, 6 }, // three pictures in a 414-pixel strip
        { 0, 0, 1, 3 },
        { 137, 0, 1, 3 },
        { 138, 0, 2, 4 },
        { 620, 20, 5, 22 },
        { 620, 1000, 5, 1002 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " px, " << c.pictures << " pictures");
        EXPECT_EQ(VisibleCells(c.width), c.visible);
        EXPECT_EQ(CellCount(c.pictures, VisibleCells(c.width)), c.cells);
    }
}

TEST(TimelineGeometry, ScrollingStopsWithTheLastCellsInView)
{
    struct Case {
        int position, cells, visible, first;
    };
    // Every case fits position / 138, clamped to 0 through cells - visible. For example, 690 / 138
    // = 5 is clamped to 6 - 4 = 2, and 138000 / 138 = 1000 is clamped to 1002 - 5 = 997.
    const Case cases[] = {
        { 0, 6, 4, 0 },
        { 137, 6, 4, 0 },
        { 138, 6, 4, 1 },
        { 5 * 138, 6, 4, 2 }, // past the end: the last four cells stay in view
        { -40, 6, 4, 0 },
        { 1000 * 138, 1002, 5, 997 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(FirstVisibleCell(c.position, c.cells, c.visible), c.first);
    }
    EXPECT_EQ(ScrollMaximum(6, 4), 2 * 138);
    // Fewer cells than fit in view give 0, not a negative limit.
    EXPECT_EQ(ScrollMaximum(3, 4), 0);
}

TEST(TimelineGeometry, HitTestNamesCellPartElementAndSide)
{
    using P = CellPart;
    using E = CellElement;
    using S = DropSide;
    struct Case {
        QPoint point;
        int first;
        CellHit hit;
    };
    // Each cell is 138 by 100. In a cell, x 0 to 50 is the transition part and 51 to 137 is the
    // picture. The side turns After at x 69, half of 138. The icon covers x 6 to 45 and y 25 to
    // 54, and the transition duration covers y 56 to 68.
    const Case cases[] = {
        { { 0, 0 }, 0, { 0, P::Transition, E::None, S::Before } },
        { { 50, 99 }, 0, { 0, P::Transition, E::None, S::Before } },
        { { 51, 50 }, 0, { 0, P::Picture, E::None, S::Before } },
        { { 69, 50 }, 0, { 0, P::Picture, E::None, S::After } },
        { { 137, 50 }, 0, { 0, P::Picture, E::None, S::After } },
        { { 138, 50 }, 0, { 1, P::Transition, E::None, S::Before } },
        { { 6, 25 }, 0, { 0, P::Transition, E::TransitionIcon, S::Before } },
        { { 45, 54 }, 0, { 0, P::Transition, E::TransitionIcon, S::Before } },
        { { 46, 54 }, 0, { 0, P::Transition, E::None, S::Before } },
        { { 6, 56 }, 0, { 0, P::Transition, E::TransitionDuration, S::Before } },
        { { 45, 68 }, 0, { 0, P::Transition, E::TransitionDuration, S::Before } },
        { { 45, 69 }, 0, { 0, P::Transition, E::None, S::Before } },
        { { 54, 78 }, 0, { 0, P::Picture, E::PictureDuration, S::Before } },
        { { 133, 90 }, 0, { 0, P::Picture, E::PictureDuration, S::After } },
        { { 100, 40 }, 0, { 0, P::Picture, E::None, S::After } }, // the thumbnail
        { { 2 * 138 + 10, 30 }, 7, { 9, P::Transition, E::TransitionIcon, S::Before } },
        { { 10, 100 }, 0, {} }, // below the strip
        { { -1, 10 }, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x() << "," << c.point.y() << " first " << c.first);
        EXPECT_EQ(HitTest(c.point, c.first), c.hit);
    }
}

TEST(TimelineGeometry, EditBoxCoversItsTextWithAMargin)
{
    // Each box is the element's hit area grown by 2 px on every side. The picture duration hits x
    // 54 to 133 and y 78 to 90, so its box starts at 52, 76 and is 84 by 17. The icon has no box.
    EXPECT_EQ(EditBoxRect(CellElement::PictureDuration, 276), QRect(276 + 52, 76, 84, 17));
    EXPECT_EQ(EditBoxRect(CellElement::TransitionDuration, 0), QRect(4, 54, 44, 17));
    EXPECT_TRUE(EditBoxRect(CellElement::TransitionIcon, 0).isNull());
    // Cell 5 with first 3 starts at (5 - 3) * 138 = 276.
    EXPECT_EQ(CellRect(5, 3), QRect(276, 0, 138, 100));
}
