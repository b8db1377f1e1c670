// Blinds: strip by strip, the outgoing picture narrows about each strip's centre, then the incoming
// picture widens from it.
//   direction (param): 0 Left to right, 1 Right to left (default 0); another value runs left to right.
//   windowNumber (param2): strips, 4..10 (default 8); drawn clamped to that range.
//   Incoming picture live.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/Strips.h"
#include "render/transitions/TransitionSchedule.h"

#include <algorithm>

namespace slidecaster {
namespace {

constexpr int kFewestStrips = 4;
constexpr int kMostStrips = 10;

} // namespace

RenderResult RenderBlinds(RenderContext& c)
{
    const TransitionSettings& settings = CurrentTransition(c);
    const BlindsDirection direction = settings.param == static_cast<int>(BlindsDirection::RightToLeft)
        ? BlindsDirection::RightToLeft
        : BlindsDirection::LeftToRight;
    const int count = std::clamp(settings.param2, kFewestStrips, kMostStrips);
    const QRgb background = CurrentBackground(c);

    QImage outgoing;
    std::vector<Strip> strips;
    std::vector<int> starts;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        strips = CutStrips(c.drawing.rectScreen.width(), count);
        for (int j = 0; j < count; ++j)
            starts.push_back(BlindsStartFrame(j, count, c.step.transitionFrames, direction));
    };
    frames.draw = [&](int t) {
        QPainter& painter = *c.drawing.frameGraphics;
        const QImage& incoming = c.drawing.pictureState.effectCanvas;
        const int h = c.drawing.rectScreen.height();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.fillRect(c.drawing.rectScreen, QColor::fromRgba(background));
        for (std::size_t j = 0; j < strips.size(); ++j) {
            const BlindsStripFrame strip = BlindsStripAt(strips[j], h, starts[j], t, c.step.transitionFrames);
            if (strip.rect.width() <= 0.0)
                continue;
            const bool outgoingPart
                = strip.phase == BlindsPhase::Waiting || strip.phase == BlindsPhase::Narrowing;
            const QRect source(strips[j].x, 0, strips[j].width, h);
            painter.drawImage(strip.rect, outgoingPart ? outgoing : incoming, source);
        }
        painter.restore();
    };
    return RunTransitionSchedule(c, IncomingPicture::Live, frames);
}

} // namespace slidecaster
