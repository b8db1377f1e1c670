// The arithmetic of the edit canvas as plain functions: fitting, the crop selection, overlay placement
// and the font rules of text boxes. Display pixels throughout unless a name says otherwise.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace slidecaster {

inline constexpr int kEditFrameWidth = 660;
inline constexpr int kEditFrameHeight = 480;
inline constexpr int kEditFrameLeft = 20;
inline constexpr int kEditFrameTop = 20;
inline constexpr int kMinimumBoxSide = 6; // selections and overlay boxes
inline constexpr int kTextBoxWidth = 100;
inline constexpr int kTextBoxHeight = 16;
inline constexpr int kDecorationSide = 60;
// A decoration keeps this far from the canvas's right and bottom edges while it is dragged.
inline constexpr int kDecorationRightGap = 10;
inline constexpr int kDecorationBottomGap = 26;

struct FrameFit {
    QSize display; // the canvas size
    float scale = 0.0f; // master pixels per display pixel
    QPoint origin; // the canvas's top-left corner in the dialog
};

// The picture fitted into the 660 x 480 frame, aspect kept, truncated; an empty fit for an empty picture.
FrameFit FitIntoFrame(QSize master);

// The selection narrowed symmetrically to 4:3 (preference 0) or 16:9 (1); other preferences and empty
// selections come back unchanged. Never grows, and applying it twice changes nothing more.
QRect FitSelectionToAspect(const QRect& selection, int aspectPreference);

// A display-pixel crop in master pixels: edges on the canvas's edges map to the picture's edges, the
// others are rounded, so a whole-canvas crop keeps the whole picture.
QRect MapCropToMaster(const QRect& displayCrop, QSize display, QSize master);

enum class SelectionCorner { None, UpperLeft, UpperRight, LowerRight, LowerLeft };

// The corner whose 6 x 6 square inside the selection holds `point`, tested in the order upper-left,
// upper-right, lower-right, lower-left.
SelectionCorner CornerAt(const QRect& selection, QPoint point);

// The selection moved by `delta`, or unchanged when any corner would leave the canvas.
QRect MoveSelection(const QRect& selection, QPoint delta, QSize canvas);

// The selection with `corner` dragged to `pointer`, the opposite corner fixed. With an aspect lock
// (preference 0 or 1) the other coordinate is derived from the one that moved most. Unchanged when the
// pointer lies outside the canvas or the result would be under 6 x 6.
QRect ResizeSelection(const QRect& selection, SelectionCorner corner, QPoint pointer, QSize canvas, bool lock,
    int aspectPreference);

// Where the n-th text box (from 0) of a canvas goes: a grid filling from the bottom, five columns
// 128 pixels apart on a 660-pixel canvas; one column on narrow canvases. Always inside the canvas.
QRect TextBoxPlacement(QSize canvas, int n);

// Where the n-th decoration (from 0) goes: ten columns 65 pixels apart from x = 5 on a 660-pixel
// canvas; one column on narrow canvases. Always inside the canvas.
QRect DecorationPlacement(QSize canvas, int n);

// `box` shifted (not resized) so it lies inside the canvas less the right and bottom gaps.
QRect ClampBoxInto(const QRect& box, QSize canvas, int rightGap = 0, int bottomGap = 0);

// A box no smaller than 6 x 6, no larger than the canvas, and inside it.
QRect BoundBox(const QRect& box, QSize canvas);

// The font height a text box of this height carries: four fifths of it.
int FontHeightForBox(int boxHeight);

// The size a text box takes when it is given a font `fontHeight` high (absolute), with the text
// measuring `measuredWidth` on one line in it.
QSize SizeForChosenFont(QSize box, int fontHeight, int measuredWidth);

enum class BoxHandle { None, Right, Bottom, LowerRight, Other };

// The handle of `box` whose 6 x 6 square (centred on a corner or an edge's midpoint) holds `point`.
BoxHandle HandleAt(const QRect& box, QPoint point);

struct TextBoxResize {
    QSize size;
    int fontHeight = 0; // the box's new font height (unchanged when the rule keeps it)
};

// A text box resized through `handle` to `pointer`: the right and/or bottom edge follow it and the font
// height follows the box by the text-box rules. Sizes stay at least 6 and inside the canvas.
TextBoxResize ResizeTextBox(
    const QRect& box, BoxHandle handle, QPoint pointer, int fontHeight, int measuredWidth, QSize canvas);

} // namespace slidecaster
