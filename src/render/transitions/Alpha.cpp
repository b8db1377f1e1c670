// Alpha: a cross-fade, or a fade through white or black.
//   param 0 Normal (cross-fade), 1 Fade to white, 2 Fade to black; default 0. Any other value draws
//   nothing, so the frames show the outgoing picture unchanged. Incoming picture live.
#include "render/FrameDrawing.h"
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/TransitionSchedule.h"

#include <algorithm>
#include <cmath>

namespace slidecaster {
namespace {

enum class AlphaMode { CrossFade = 0, FadeToWhite = 1, FadeToBlack = 2 };

// An opacity as a mixing weight out of 256.
int WeightOf(float alpha)
{
    return static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 256.0f));
}

} // namespace

RenderResult RenderAlpha(RenderContext& c)
{
    const int param = CurrentTransition(c).param;
    QImage outgoing;
    TransitionFrames frames;
    frames.setUp = [&] { outgoing = TakeOutgoingImage(c); };
    frames.draw = [&](int t) {
        QImage& frame = c.drawing.frameBitmap;
        const QImage& incoming = c.drawing.pictureState.effectCanvas;
        const int n = c.step.transitionFrames;
        const int half = n / 2;
        switch (param) {
        case static_cast<int>(AlphaMode::CrossFade):
            MixFrames(frame, outgoing, incoming, WeightOf(static_cast<float>(t + 1) / static_cast<float>(n)));
            break;
        case static_cast<int>(AlphaMode::FadeToWhite):
        case static_cast<int>(AlphaMode::FadeToBlack): {
            const QRgb plate
                = param == static_cast<int>(AlphaMode::FadeToWhite) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            if (t < half) {
                MixFrameWithColour(frame, outgoing, plate,
                    WeightOf(2.0f * static_cast<float>(t + 1) / static_cast<float>(n)));
            } else {
                MixFrameWithColour(frame, incoming, plate,
                    256 - WeightOf(2.0f * static_cast<float>(t - half + 1) / static_cast<float>(n)));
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
