// Quarter turns of a picture from the photos page: its working file turned into a copy, the turn
// recorded in its edit list, and the boxes of its overlays carried along with the photo.
#pragma once

#include "model/EditOperation.h"

#include <QSize>

namespace slidecaster {

class Slideshow;

// The size the edit dialog shows a picture of `picture` pixels at: fitted into 660 x 480, aspect kept,
// truncated. Empty for an empty picture.
QSize EditDisplaySize(QSize picture);

// A box in the display pixels of a picture shown at `before`, after a quarter turn (left: counter-clockwise)
// that shows the turned picture at `after`: the same part of the photo.
EditRect TurnEditRect(const EditRect& rect, QSize before, QSize after, bool left);

// Turns picture `index` of `show` a quarter: true when its working file was turned (into a copy; the
// user's file is never written), the turn recorded and the slideshow's cover redrawn if it shows this
// picture. A picture with overlays gets the turn before them, with their boxes mapped through it, so they
// stay on the same part of the photo. False, with nothing changed or recorded, when the turn failed.
[[nodiscard]] bool QuickTurnPicture(Slideshow& show, int index, bool left);

} // namespace slidecaster
