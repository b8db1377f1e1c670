// The transition icons of the film strip, one per kind, drawn as shapes so they stay sharp at any scale.
#pragma once

#include <QImage>
#include <QSize>

namespace slidecaster {

// The icon of transition kind 0..18 (Random included) at `size` logical pixels and `devicePixelRatio`;
// a plain frame for any other kind. The one place the strip asks for icons, so pictures rendered from
// the transitions themselves can take over here.
QImage TransitionIconImage(int kind, QSize size, qreal devicePixelRatio);

} // namespace slidecaster
