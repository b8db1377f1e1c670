// The state of one render run.
#include "render/RenderContext.h"

#include <algorithm>

namespace slidecaster {

RenderContext::RenderContext(RenderMode mode, int width, int height, const RenderSource& source)
    : renderMode(mode), owner(&source)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    rectScreen = QRect(0, 0, width, height);
    const QImage::Format format =
        mode == RenderMode::Encode ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    frameBitmap = QImage(width, height, format);
    frameBitmap.fill(Qt::black);
    if (!frameBitmap.isNull())
        frameGraphics = std::make_unique<QPainter>(&frameBitmap);

    pictureState.frameWidth = width;
    pictureState.frameHeight = height;
    pictureState.effectCanvas = QImage(width, height, QImage::Format_RGB32);
    pictureState.effectCanvas.fill(source.Background());
    if (!pictureState.effectCanvas.isNull())
        pictureState.effectGraphics = std::make_unique<QPainter>(&pictureState.effectCanvas);
}

RenderContext::~RenderContext()
{
    frameGraphics.reset();
    if (nextPicture.valid())
        nextPicture.wait();
}

} // namespace slidecaster
