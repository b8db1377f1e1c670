// Cell geometry and hit-testing of the film strip.
#include "app/TimelineGeometry.h"

namespace slidecaster::timeline {

// The cell is the x offset divided by the cell width, counted from `firstVisible`. For example,
// point (300, 60) with `firstVisible` 2 gives cell 2 + 300 / 138 = 4 at in-cell x 24. That is the
// transition part (24 <= 50) and the Before side (24 < 69), and since y 60 falls in the duration
// text's rows 56..68, the element is TransitionDuration.
CellHit HitTest(QPoint point, int firstVisible)
{
    CellHit hit;
    // Points left of or above the strip, or below the cell row, keep cell -1. There is no right
    // bound, so callers compare the cell with their cell count.
    if (point.x() < 0 || point.y() < 0 || point.y() >= kCellHeight)
        return hit;
    hit.cell = firstVisible + point.x() / kCellWidth;
    const QPoint inCell(point.x() % kCellWidth, point.y());
    // The divider column itself, x 50, counts as the transition part.
    hit.part = inCell.x() <= kPartDivider ? CellPart::Transition : CellPart::Picture;
    hit.side = inCell.x() < kCellWidth / 2 ? DropSide::Before : DropSide::After;
    // The three element rectangles do not overlap, so the order of these tests does not matter. A
    // point outside all of them keeps element None.
    if (kTransitionIconRect.contains(inCell))
        hit.element = CellElement::TransitionIcon;
    else if (kTransitionDurationRect.contains(inCell))
        hit.element = CellElement::TransitionDuration;
    else if (kPictureDurationRect.contains(inCell))
        hit.element = CellElement::PictureDuration;
    return hit;
}

QRect CellRect(int cell, int firstVisible)
{
    // For example, cell 5 with `firstVisible` 3 starts at x 276.
    return { (cell - firstVisible) * kCellWidth, 0, kCellWidth, kCellHeight };
}

QRect EditBoxRect(CellElement element, int cellLeft)
{
    QRect text;
    if (element == CellElement::TransitionDuration)
        text = kTransitionDurationRect;
    else if (element == CellElement::PictureDuration)
        text = kPictureDurationRect;
    else
        return {};
    // For example, PictureDuration at `cellLeft` 276 gives {330, 78, 80, 13} grown to {328, 76,
    // 84, 17}.
    return text.translated(cellLeft, 0).adjusted(-kEditMargin, -kEditMargin, kEditMargin, kEditMargin);
}

} // namespace slidecaster::timeline
