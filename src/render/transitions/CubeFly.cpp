// Cube fly: the two pictures are faces of a box that turns about a horizontal or vertical axis,
// moving away during the first 60 % of the transition and coming back during the rest.
//   param: 0 Bottom to up, 1 Up to bottom, 2 Left to right, 3 Right to left (default 0); another
//   value runs as Bottom to up. Incoming picture still.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/CubeFlyMotion.h"
#include "render/transitions/LineResample.h"
#include "render/transitions/TransitionSchedule.h"

#include <optional>

namespace slidecaster {

RenderResult RenderCubeFly(RenderContext& c)
{
    const int param = CurrentTransition(c).param;
    const QColor background = QColor::fromRgba(CurrentBackground(c));

    QImage outgoing;
    QImage incoming;
    QImage outgoingFace;
    QImage incomingFace;
    std::vector<LineSpan> spans;
    std::optional<CubeFlyMotion> motion;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        // The incoming picture stands still during the transition: take it once.
        incoming = c.pictureState.effectCanvas.convertToFormat(QImage::Format_RGB32);
        outgoingFace = QImage(c.rectScreen.size(), QImage::Format_RGB32);
        incomingFace = QImage(c.rectScreen.size(), QImage::Format_RGB32);
        motion.emplace(c.rectScreen.width(), c.rectScreen.height(), param, c.transitionFrames);
    };
    frames.draw = [&](int t) {
        motion->Advance(t);
        QPainter& painter = *c.frameGraphics;
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.fillRect(c.rectScreen, background);
        // Each face line is stretched to its own length in one pass (the rest of the line set to the
        // background), then the face is drawn scaled into its rectangle.
        if (motion->OutgoingVisible()) {
            motion->OutgoingSpans(spans);
            ResampleLines(outgoing, outgoingFace, motion->axis(), spans, background.rgba());
            const QRectF rect = motion->OutgoingRect();
            if (rect.width() > 0.0 && rect.height() > 0.0)
                painter.drawImage(rect, outgoingFace);
        }
        const QRectF rect = motion->IncomingRect();
        if (rect.width() > 0.0 && rect.height() > 0.0) {
            motion->IncomingSpans(spans);
            ResampleLines(incoming, incomingFace, motion->axis(), spans, background.rgba());
            painter.drawImage(rect, incomingFace);
        }
        painter.restore();
    };
    return RunTransitionSchedule(c, IncomingPicture::Still, frames);
}

} // namespace slidecaster
