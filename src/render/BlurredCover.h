// The blurred fill: a picture scaled to cover the frame, blurred and darkened, drawn around the picture
// where it does not cover the frame itself.
#pragma once

#include <QImage>
#include <QSize>

namespace slidecaster {

// A frame-sized RGB32 image of `picture` scaled to cover `frame` (centred, cropped), blurred and
// darkened. Made at an eighth of the frame and scaled up, so it costs little per picture; null when
// either size is empty.
QImage MakeBlurredCover(const QImage& picture, QSize frame);

} // namespace slidecaster
