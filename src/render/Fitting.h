// How a picture fits the frame: the letterbox rectangle and the fitted size per image effect.
#pragma once

#include "model/ImageEffectKind.h"

#include <QRectF>
#include <QSize>

namespace slidecaster {

// The whole picture visible, centred, aspect kept; float values, no rounding. Empty for an empty
// picture or frame.
QRectF LetterboxRect(QSize picture, QSize frame);

// The fitted size of `picture` for image effect `kind` (0..20) in `frame`: 5 % larger than the
// frame for pans, the whole picture for zooms, rotations and the still kind, never enlarged beyond
// the picture itself, and 125 % for the zoom-out kinds. 0 x 0 for an empty picture or frame.
// Kinds above 20 are not fitted: the caller keeps its previous size.
QSize FitPicture(ImageEffectKind kind, QSize picture, QSize frame);

// The size the fitted bitmap is built at: the largest size the effect draws the picture at
// (125 % of the fit for the zoom-in kinds), limited by the picture's own size, aspect kept.
QSize FittedBitmapSize(ImageEffectKind kind, QSize fitted, QSize picture);

// The three families of moving kinds; the still kind and values outside 0..20 belong to none.
bool IsPanKind(ImageEffectKind kind);
bool IsZoomInKind(ImageEffectKind kind); // the zoom-in kinds and Zoom in and rotate
bool IsZoomOutKind(ImageEffectKind kind); // the zoom-out kinds and Zoom out and rotate

} // namespace slidecaster
