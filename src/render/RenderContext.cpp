// The state of one render run.
#include "render/RenderContext.h"

#include <algorithm>

namespace slidecaster {

RenderContext::RenderContext(RenderMode mode, int width, int height, const RenderSource& source)
    : renderMode(mode)
    , source(source)
{
    // A negative size becomes 0; a 0-sized image is null and gets no painter.
    width = std::max(width, 0);
    height = std::max(height, 0);
    drawing.rectScreen = QRect(0, 0, width, height);
    const QImage::Format format
        = mode == RenderMode::Encode ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    drawing.frameBitmap = QImage(width, height, format);
    drawing.frameBitmap.fill(Qt::black);
    // Renderers must check for a null painter, because an empty frame has no painter.
    if (!drawing.frameBitmap.isNull())
        drawing.frameGraphics = std::make_unique<QPainter>(&drawing.frameBitmap);

    PictureState& picture = drawing.pictureState;
    picture.frameWidth = width;
    picture.frameHeight = height;
    picture.effectCanvas = QImage(width, height, QImage::Format_RGB32);
    picture.effectCanvas.fill(source.Background());
    if (!picture.effectCanvas.isNull())
        picture.effectGraphics = std::make_unique<QPainter>(&picture.effectCanvas);
}

RenderContext::~RenderContext()
{
    // Ends the frame painter first, then waits for any decode still running ahead before the
    // members go.
    drawing.frameGraphics.reset();
    if (decodeAhead.nextPicture.valid())
        decodeAhead.nextPicture.wait();
}

} // namespace slidecaster
