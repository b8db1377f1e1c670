// Where the film strip draws its cells and what a point in it hits: plain numbers, no widget.
#pragma once

#include <QPoint>
#include <QRect>

namespace slidecaster::timeline {

constexpr int kCellWidth = 138;
constexpr int kCellHeight = 100;
constexpr int kPartDivider = 50; // grey line between the transition part and the picture part
constexpr int kEdgeScrollZone = 5; // pointer this close to an edge scrolls while selecting or dragging
constexpr int kEditMargin = 2; // the edit box covers its text enlarged by this much on each side

// Elements of a cell, relative to its left top corner.
constexpr QRect kIndexRect { 51, 1, 32, 13 };
constexpr QRect kStartTimeRect { 84, 1, 53, 13 };
constexpr QRect kTransitionIconRect { 6, 25, 40, 30 };
constexpr QRect kTransitionDurationRect { 6, 56, 40, 13 };
constexpr QRect kThumbnailRect { 54, 17, 80, 60 };
constexpr QRect kPictureDurationRect { 54, 78, 80, 13 };

// Cells drawn side by side in a strip `width` pixels wide (a partly visible last one included).
constexpr int VisibleCells(int width)
{
    return (width > 0 ? width : 0) / kCellWidth + 1;
}

// Cells of a strip showing `pictures`: always two empty ones past the last picture or the visible end.
constexpr int CellCount(int pictures, int visibleCells)
{
    return (pictures > visibleCells ? pictures : visibleCells) + 2;
}

// The leftmost drawn cell for a scroll position in pixels; the strip never scrolls past its last cell.
constexpr int FirstVisibleCell(int scrollPosition, int cellCount, int visibleCells)
{
    const int last = cellCount - visibleCells > 0 ? cellCount - visibleCells : 0;
    const int first = (scrollPosition > 0 ? scrollPosition : 0) / kCellWidth;
    return first < last ? first : last;
}

// The largest scroll position: the last cells exactly in view.
constexpr int ScrollMaximum(int cellCount, int visibleCells)
{
    return cellCount > visibleCells ? (cellCount - visibleCells) * kCellWidth : 0;
}

enum class CellPart { None, Transition, Picture };
enum class CellElement { None, TransitionIcon, TransitionDuration, PictureDuration };
enum class DropSide { Before, After };

struct CellHit {
    int cell = -1; // -1 outside the cells
    CellPart part = CellPart::None;
    CellElement element = CellElement::None;
    DropSide side = DropSide::Before; // the half of the cell under the point
    bool operator==(const CellHit&) const = default;
};

// What `point` (strip coordinates) hits with `firstVisible` as the leftmost cell.
CellHit HitTest(QPoint point, int firstVisible);

// A cell's rectangle in strip coordinates; `cell` need not be visible (it then lies outside the strip).
QRect CellRect(int cell, int firstVisible);

// The edit box over a duration element of a cell at `cellLeft`.
QRect EditBoxRect(CellElement element, int cellLeft);

} // namespace slidecaster::timeline
