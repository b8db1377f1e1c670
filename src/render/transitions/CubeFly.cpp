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
    QImage outgoingColumns;
    QImage incomingColumns;
    std::vector<LineSample> samples;
    std::optional<CubeFlyMotion> motion;
    // Draws a face's samples from the picture, or from its transposed copy for columns.
    const auto draw = [&](const QImage& picture, const QImage& columns) {
        if (motion->axis() == LineAxis::Columns)
            SampleColumnsFromTransposed(columns, c.drawing.frameBitmap, samples);
        else
            SampleLines(picture, c.drawing.frameBitmap, LineAxis::Rows, samples);
    };
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        // The incoming picture stands still during the transition: take it once.
        incoming = c.drawing.pictureState.effectCanvas.convertToFormat(QImage::Format_RGB32);
        motion.emplace(
            c.drawing.rectScreen.width(), c.drawing.rectScreen.height(), param, c.step.transitionFrames);
        if (motion->axis() == LineAxis::Columns) {
            // Columns are read along rows of transposed copies: far kinder to the cache.
            outgoingColumns = TransposedPicture(outgoing);
            incomingColumns = TransposedPicture(incoming);
        }
    };
    frames.draw = [&](int t) {
        motion->Advance(t);
        c.drawing.frameGraphics->fillRect(c.drawing.rectScreen, background);
        // Each face goes straight to its place in the frame: every frame line samples its face line,
        // narrowed in perspective and scaled with the face, in one pass (no face bitmaps to scale).
        if (motion->OutgoingVisible()) {
            const QRectF rect = motion->OutgoingRect();
            if (rect.width() > 0.0 && rect.height() > 0.0) {
                motion->OutgoingSamples(outgoing.size(), samples);
                draw(outgoing, outgoingColumns);
            }
        }
        const QRectF rect = motion->IncomingRect();
        if (rect.width() > 0.0 && rect.height() > 0.0) {
            motion->IncomingSamples(incoming.size(), samples);
            draw(incoming, incomingColumns);
        }
    };
    return RunTransitionSchedule(c, IncomingPicture::Still, frames);
}

} // namespace slidecaster
