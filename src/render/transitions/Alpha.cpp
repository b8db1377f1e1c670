// Alpha: a cross-fade, or a fade through white or black.
//   param 0 Normal (cross-fade), 1 Fade to white, 2 Fade to black; default 0. Any other value draws
//   nothing, so the frames show the outgoing picture unchanged. Incoming picture live.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/TransitionSchedule.h"

#include <algorithm>

namespace slidecaster {
namespace {

enum class AlphaMode { CrossFade = 0, FadeToWhite = 1, FadeToBlack = 2 };

void DrawWithAlpha(QPainter& painter, const QImage& image, float alpha)
{
    painter.setOpacity(std::clamp(alpha, 0.0f, 1.0f));
    painter.drawImage(QPoint(0, 0), image);
    painter.setOpacity(1.0);
}

void FillWithAlpha(QPainter& painter, const QRect& rect, QColor colour, float alpha)
{
    painter.setOpacity(std::clamp(alpha, 0.0f, 1.0f));
    painter.fillRect(rect, colour);
    painter.setOpacity(1.0);
}

} // namespace

RenderResult RenderAlpha(RenderContext& c)
{
    const int param = CurrentTransition(c).param;
    QImage outgoing;
    TransitionFrames frames;
    frames.setUp = [&] { outgoing = TakeOutgoingImage(c); };
    frames.draw = [&](int t) {
        QPainter& painter = *c.frameGraphics;
        const QImage& incoming = c.pictureState.effectCanvas;
        const int n = c.transitionFrames;
        const int half = n / 2;
        switch (param) {
        case static_cast<int>(AlphaMode::CrossFade):
            painter.drawImage(QPoint(0, 0), outgoing);
            DrawWithAlpha(painter, incoming, static_cast<float>(t + 1) / static_cast<float>(n));
            break;
        case static_cast<int>(AlphaMode::FadeToWhite):
        case static_cast<int>(AlphaMode::FadeToBlack): {
            const QColor plate = param == static_cast<int>(AlphaMode::FadeToWhite) ? Qt::white : Qt::black;
            if (t < half) {
                painter.drawImage(QPoint(0, 0), outgoing);
                FillWithAlpha(painter, c.rectScreen, plate, 2.0f * static_cast<float>(t + 1) / static_cast<float>(n));
            } else {
                painter.fillRect(c.rectScreen, plate);
                DrawWithAlpha(painter, incoming, 2.0f * static_cast<float>(t - half + 1) / static_cast<float>(n));
            }
            break;
        }
        default:
            break; // nothing is drawn
        }
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
