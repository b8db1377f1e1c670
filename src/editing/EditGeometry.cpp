// The arithmetic of the edit canvas.
#include "editing/EditGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace slidecaster {
namespace {

// Horizontal pitch of the text-box grid; TextBoxPlacement also uses it to decide how many columns
// fit.
constexpr int kTextColumnPitch = 110;
// Vertical pitch of the text-box grid; rows are counted up from the canvas bottom in these steps.
constexpr int kTextRowPitch = 20;
// Caps the number of grid slots: the row count is this divided by the column count, so later boxes
// wrap onto slots already used.
constexpr int kTextBoxLimit = 30;

// Both ratios are kept so a locked selection can derive height from width or width from height by
// multiplying, with no division.
struct AspectFactors {
    float wide = 0.0f; // width / height
    float tall = 0.0f; // height / width
};

// Fills `factors` only for preference 0 (4:3) or 1 (16:9); any other value returns false and
// leaves `factors` untouched, which callers read as no aspect lock.
bool AspectOf(int preference, AspectFactors& factors)
{
    if (preference == 0)
        factors = { 4.0f / 3.0f, 0.75f };
    else if (preference == 1)
        factors = { 16.0f / 9.0f, 0.5625f };
    else
        return false;
    return true;
}

// Right and bottom are exclusive edges, so a rect from (10, 10) to (20, 30) is 10 by 20.
QRect FromEdges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// One past the last column, unlike QRect::right(), which is x + width - 1; the arithmetic here
// works on these exclusive edges.
int Right(const QRect& r)
{
    return r.x() + r.width();
}
int Bottom(const QRect& r)
{
    return r.y() + r.height();
}

// Edges at or past either end of the display map straight to 0 or the full master extent, so
// cropping the whole canvas keeps every master pixel despite rounding. Inside, the edge is scaled
// and rounded: display 800, master 3000, edge 400 gives 1500.
int MapEdge(int edge, int displayExtent, int masterExtent)
{
    if (edge <= 0)
        return 0;
    if (edge >= displayExtent)
        return masterExtent;
    const double mapped = std::round(static_cast<double>(edge) * masterExtent / displayExtent);
    return std::clamp(static_cast<int>(mapped), 0, masterExtent);
}

// Shrinks the box to fit the canvas (at least 1 by 1), then slides it inside without changing its
// size again.
QRect SizedInside(const QRect& box, QSize canvas)
{
    const int width = std::max(1, std::min(box.width(), canvas.width()));
    const int height = std::max(1, std::min(box.height(), canvas.height()));
    return ClampBoxInto(QRect(box.topLeft(), QSize(width, height)), canvas);
}

// A half-open square of side kMinimumBoxSide around `centre`; with an odd side the half rounds
// down.
bool Near(QPoint point, QPoint centre)
{
    const int half = kMinimumBoxSide / 2;
    return point.x() >= centre.x() - half && point.x() < centre.x() + half && point.y() >= centre.y() - half
        && point.y() < centre.y() + half;
}

} // namespace

// An empty master gives a default FrameFit. A picture wider than the frame's aspect fills the
// frame's width, any other fills its height. `scale` is master pixels per display pixel, and the
// display is centred inside the frame.
FrameFit FitIntoFrame(QSize master)
{
    if (master.isEmpty())
        return {};
    FrameFit fit;
    const float aspect = static_cast<float>(master.width()) / static_cast<float>(master.height());
    if (aspect > static_cast<float>(kEditFrameWidth) / kEditFrameHeight) {
        // A thin panorama still gets one row rather than an empty canvas.
        fit.display = QSize(kEditFrameWidth, std::max(1, static_cast<int>(kEditFrameWidth / aspect)));
        fit.scale = static_cast<float>(master.width()) / kEditFrameWidth;
    } else {
        fit.display = QSize(std::max(1, static_cast<int>(aspect * kEditFrameHeight)), kEditFrameHeight);
        fit.scale = static_cast<float>(master.height()) / kEditFrameHeight;
    }
    fit.origin = QPoint((kEditFrameWidth - fit.display.width()) / 2 + kEditFrameLeft,
        (kEditFrameHeight - fit.display.height()) / 2 + kEditFrameTop);
    return fit;
}

// Only ever shrinks, trimming the same amount from both ends of the long axis. At 4:3 a 400 by 200
// selection is too wide: d = (400 - 266.67) / 2, truncated to 66, leaving 268 by 200. Without a
// lock, or with an empty selection, it is returned as is.
QRect FitSelectionToAspect(const QRect& selection, int aspectPreference)
{
    AspectFactors aspect;
    if (!AspectOf(aspectPreference, aspect) || selection.width() <= 0 || selection.height() <= 0)
        return selection;
    const float width = static_cast<float>(selection.width());
    const float height = static_cast<float>(selection.height());
    // Compared as a real ratio: in whole numbers every 4:3 box would count as too tall and grow.
    if (width / height > aspect.wide) {
        const int d = std::max(0, static_cast<int>((width - height * aspect.wide) * 0.5f));
        return selection.adjusted(d, 0, -d, 0);
    }
    const int d = std::max(0, static_cast<int>((height - width * aspect.tall) * 0.5f));
    return selection.adjusted(0, d, 0, -d);
}

// Each edge is mapped on its own, so rounding can collapse a thin crop; the result is then widened
// to one master pixel. Empty display or master sizes give an empty rect.
QRect MapCropToMaster(const QRect& displayCrop, QSize display, QSize master)
{
    if (display.isEmpty() || master.isEmpty())
        return {};
    int left = MapEdge(displayCrop.x(), display.width(), master.width());
    int top = MapEdge(displayCrop.y(), display.height(), master.height());
    int right = MapEdge(Right(displayCrop), display.width(), master.width());
    int bottom = MapEdge(Bottom(displayCrop), display.height(), master.height());
    // At the far edge, left = right = width becomes right = width, left = width - 1, so the pixel
    // is taken inward and stays inside the master.
    if (right <= left)
        right = std::min(master.width(), left + 1), left = right - 1;
    if (bottom <= top)
        bottom = std::min(master.height(), top + 1), top = bottom - 1;
    return FromEdges(left, top, right, bottom);
}

// The grab squares sit inside the selection's corners. They are tested in this order, so where
// they overlap on a small selection the upper-left one wins.
SelectionCorner CornerAt(const QRect& selection, QPoint point)
{
    const int side = kMinimumBoxSide;
    const auto inSquare = [&](int left, int top) {
        return point.x() >= left && point.x() < left + side && point.y() >= top && point.y() < top + side;
    };
    const int l = selection.x(), t = selection.y(), r = Right(selection), b = Bottom(selection);
    if (inSquare(l, t))
        return SelectionCorner::UpperLeft;
    if (inSquare(r - side, t))
        return SelectionCorner::UpperRight;
    if (inSquare(r - side, b - side))
        return SelectionCorner::LowerRight;
    if (inSquare(l, b - side))
        return SelectionCorner::LowerLeft;
    return SelectionCorner::None;
}

// All or nothing: a move that would take any edge outside the canvas returns the selection unmoved
// rather than sliding it along the edge.
QRect MoveSelection(const QRect& selection, QPoint delta, QSize canvas)
{
    const QRect moved = selection.translated(delta);
    if (moved.x() < 0 || moved.y() < 0 || Right(moved) > canvas.width() || Bottom(moved) > canvas.height())
        return selection;
    return moved;
}

// The corner opposite the dragged one stays fixed. A pointer outside the canvas, or no corner,
// leaves the selection as it was. A result under kMinimumBoxSide on either side is refused,
// including a drag past the fixed corner, where the extent turns negative.
QRect ResizeSelection(const QRect& selection, SelectionCorner corner, QPoint pointer, QSize canvas, bool lock,
    int aspectPreference)
{
    if (corner == SelectionCorner::None || pointer.x() < 0 || pointer.y() < 0 || pointer.x() > canvas.width()
        || pointer.y() > canvas.height())
        return selection;
    const bool rightSide = corner == SelectionCorner::UpperRight || corner == SelectionCorner::LowerRight;
    const bool bottomSide = corner == SelectionCorner::LowerLeft || corner == SelectionCorner::LowerRight;
    // The fixed corner and the dragged one.
    const int ox = rightSide ? selection.x() : Right(selection);
    const int oy = bottomSide ? selection.y() : Bottom(selection);
    int cx = pointer.x();
    int cy = pointer.y();

    AspectFactors aspect;
    if (lock && AspectOf(aspectPreference, aspect)) {
        // The dragged corner's old position; comparing the pointer's travel from it on each axis
        // picks which side drives the locked shape.
        const int oldX = rightSide ? Right(selection) : selection.x();
        const int oldY = bottomSide ? Bottom(selection) : selection.y();
        const int xSign = rightSide ? 1 : -1;
        const int ySign = bottomSide ? 1 : -1;
        // Further vertical travel lets the width set the height; otherwise the height sets the
        // width. Dragging lower-right at 4:3 from (0, 0, 400, 300) to (500, 320) takes the second
        // path: height 320, width 426. A derived edge outside the canvas is clamped and the other
        // side derived back from it.
        if (std::abs(pointer.y() - oldY) > std::abs(pointer.x() - oldX)) {
            int width = (cx - ox) * xSign;
            int height = static_cast<int>(static_cast<float>(width) * aspect.tall);
            cy = oy + ySign * height;
            if (cy < 0 || cy > canvas.height()) {
                cy = std::clamp(cy, 0, canvas.height());
                height = (cy - oy) * ySign;
                width = static_cast<int>(static_cast<float>(height) * aspect.wide);
                cx = ox + xSign * width;
            }
        } else {
            int height = (cy - oy) * ySign;
            int width = static_cast<int>(static_cast<float>(height) * aspect.wide);
            cx = ox + xSign * width;
            if (cx < 0 || cx > canvas.width()) {
                cx = std::clamp(cx, 0, canvas.width());
                width = (cx - ox) * xSign;
                height = static_cast<int>(static_cast<float>(width) * aspect.tall);
                cy = oy + ySign * height;
            }
        }
    }
    const int left = rightSide ? ox : cx;
    const int right = rightSide ? cx : ox;
    const int top = bottomSide ? oy : cy;
    const int bottom = bottomSide ? cy : oy;
    if (right - left < kMinimumBoxSide || bottom - top < kMinimumBoxSide)
        return selection;
    return FromEdges(left, top, right, bottom);
}

// Slot n of a grid of columns (one fewer than whole pitches) and of rows stacked above the bottom
// edge. Width 800, height 600, n = 7: c = 7, six columns, margin (30 + 110) / 7 = 20, left 20 +
// 130 = 150. Five rows, row 1, top 600 - 80 - 20 = 500. Slot 30 wraps back to row 0.
QRect TextBoxPlacement(QSize canvas, int n)
{
    const int width = canvas.width();
    const int height = canvas.height();
    const int c = width / kTextColumnPitch;
    int columns = c - 1;
    int margin = 0;
    QRect box(0, 0, kTextBoxWidth, kTextBoxHeight);
    // Below two whole pitches this branch also keeps `c`, which can be 0, out of the division.
    if (columns < 1) {
        // Too narrow for the grid: one column in the middle.
        columns = 1;
        box.moveLeft((width - std::min(width, kTextBoxWidth)) / 2);
    } else {
        margin = (width % kTextColumnPitch + kTextColumnPitch) / c;
        box.moveLeft(margin + (n % columns) * (margin + kTextColumnPitch));
    }
    // The grid's rows sit above the bottom edge; short canvases get fewer rows, reused from the top.
    const int rowsFit = std::max(1, height / kTextRowPitch - 1);
    const int rows = std::min(kTextBoxLimit / columns, rowsFit);
    const int row = (n / columns) % std::max(1, rows);
    box.moveTop(height + (row - rows) * kTextRowPitch - kTextRowPitch);
    return SizedInside(box, canvas);
}

// The same scheme for decorations, but rows run from the top at a pitch of margin plus side on
// both axes. Only rows whose full square fits are counted before slots wrap to the top row.
QRect DecorationPlacement(QSize canvas, int n)
{
    const int width = canvas.width();
    const int height = canvas.height();
    const int cols = width / kDecorationSide;
    int perRow = cols - 1;
    int margin = 0;
    QRect box(0, 0, kDecorationSide, kDecorationSide);
    if (perRow < 1) {
        perRow = 1;
        box.moveLeft((width - std::min(width, kDecorationSide)) / 2);
    } else {
        margin = (width % kDecorationSide + kDecorationSide) / cols;
        box.moveLeft(margin + (n % perRow) * (margin + kDecorationSide));
    }
    const int pitch = margin + kDecorationSide;
    const int rowsFit = std::max(1, (height - kDecorationSide) / pitch + 1);
    box.moveTop(((n / perRow) % rowsFit) * pitch);
    return SizedInside(box, canvas);
}

// Moves but never resizes. The gaps keep room free at the right and bottom. A box larger than the
// canvas gets a negative limit and is pinned at 0, so its top-left stays visible.
QRect ClampBoxInto(const QRect& box, QSize canvas, int rightGap, int bottomGap)
{
    const int limitX = canvas.width() - rightGap - box.width();
    const int limitY = canvas.height() - bottomGap - box.height();
    const int x = std::max(0, std::min(box.x(), limitX));
    const int y = std::max(0, std::min(box.y(), limitY));
    return QRect(QPoint(x, y), box.size());
}

// The lower bound drops to the canvas size on canvases smaller than kMinimumBoxSide, so std::clamp
// never gets a lower bound above its upper one.
QRect BoundBox(const QRect& box, QSize canvas)
{
    const int width = std::clamp(box.width(), std::min(kMinimumBoxSide, canvas.width()), canvas.width());
    const int height = std::clamp(box.height(), std::min(kMinimumBoxSide, canvas.height()), canvas.height());
    return ClampBoxInto(QRect(box.topLeft(), QSize(width, height)), canvas);
}

// Integer arithmetic truncates: a 25-pixel box gives a 20-pixel font.
int FontHeightForBox(int boxHeight)
{
    return boxHeight * 16 / 20;
}

// The first step grows a box shorter than the font to font + 4 (scaling width in proportion) or
// widens a narrow box to text + 160. The second shrinks a tall box to font + 4 or trims a wide box
// to text + 10. Box 200 by 20, font 30, text 150: 340 by 34, then 160 by 34.
QSize SizeForChosenFont(QSize box, int fontHeight, int measuredWidth)
{
    const int h = std::abs(fontHeight);
    const int tw = std::abs(measuredWidth);
    int width = std::max(1, box.width());
    int height = std::max(1, box.height());
    if (height < h) {
        width = width * (h + 4) / height;
        height = h + 4;
    } else if (width < std::abs(measuredWidth + 80)) {
        width = tw + 160;
    }
    if (std::abs(fontHeight + 4) < height) {
        width = width * (h + 4) / height;
        height = h + 4;
    } else if (width > std::abs(measuredWidth + 4)) {
        width = tw + 10;
    }
    return QSize(std::max(kMinimumBoxSide, width), std::max(kMinimumBoxSide, height));
}

// The three resize handles are tested first, so they win where handle squares overlap on small
// boxes. The other five handles only report Other.
BoxHandle HandleAt(const QRect& box, QPoint point)
{
    const int l = box.x(), t = box.y(), r = Right(box), b = Bottom(box);
    const int mx = l + box.width() / 2, my = t + box.height() / 2;
    if (Near(point, { r, b }))
        return BoxHandle::LowerRight;
    if (Near(point, { r, my }))
        return BoxHandle::Right;
    if (Near(point, { mx, b }))
        return BoxHandle::Bottom;
    for (QPoint other : { QPoint(l, t), QPoint(mx, t), QPoint(r, t), QPoint(l, my), QPoint(l, b) })
        if (Near(point, other))
            return BoxHandle::Other;
    return BoxHandle::None;
}

// The top-left stays put. Sizes are limited to the room up to the canvas edge, and never pushed
// below kMinimumBoxSide unless that room is smaller. Right handle on a 200 by 40 box with 150-wide
// text, dragged to width 100: height 40 × 100 / 200 = 20, font 16. Other handles return the size
// unchanged.
TextBoxResize ResizeTextBox(
    const QRect& box, BoxHandle handle, QPoint pointer, int fontHeight, int measuredWidth, QSize canvas)
{
    const int maxWidth = std::max(1, canvas.width() - box.x());
    const int maxHeight = std::max(1, canvas.height() - box.y());
    const int oldWidth = std::max(1, box.width());
    const int oldHeight = std::max(1, box.height());
    const int tw = std::abs(measuredWidth);
    int width = oldWidth;
    int height = oldHeight;
    int font = fontHeight;
    const auto limitWidth
        = [&](int w) { return std::clamp(w, std::min(kMinimumBoxSide, maxWidth), maxWidth); };
    const auto limitHeight
        = [&](int h) { return std::clamp(h, std::min(kMinimumBoxSide, maxHeight), maxHeight); };
    switch (handle) {
    case BoxHandle::Right:
        width = limitWidth(pointer.x() - box.x());
        if (width < tw) {
            height = limitHeight(oldHeight * width / oldWidth);
            font = FontHeightForBox(height);
        }
        break;
    case BoxHandle::Bottom:
        height = limitHeight(pointer.y() - box.y());
        // Dragging the bottom changes the font only when the text is narrower than the box, so
        // text that already overflows keeps its font.
        if (tw < width)
            font = FontHeightForBox(height);
        break;
    case BoxHandle::LowerRight:
        width = limitWidth(pointer.x() - box.x());
        height = limitHeight(pointer.y() - box.y());
        if (width < tw)
            height = limitHeight(oldHeight * width / oldWidth);
        font = FontHeightForBox(height);
        break;
    default:
        break;
    }
    return { QSize(width, height), std::max(1, font) };
}

} // namespace slidecaster
