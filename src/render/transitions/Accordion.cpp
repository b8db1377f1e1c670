// Accordion: six strips fold like a screen toward one edge while the incoming strips unfold from
// the other, the folded-away strips shaded.
//   param: 0 Left to right (folds toward the right edge), 1 Right to left (toward the left edge);
//   default 0; another value runs left to right. Incoming picture still.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/Strips.h"
#include "render/transitions/TransitionSchedule.h"

#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

namespace slidecaster {
namespace {

constexpr int kStripCount = 6;

enum class AccordionDirection { LeftToRight = 0, RightToLeft = 1 };

// Upper-left, upper-right and lower-left corners of a strip's parallelogram.
struct Triple {
    QPointF upperLeft;
    QPointF upperRight;
    QPointF lowerLeft;
};

struct AccordionMotion {
    std::vector<Strip> strips;
    std::array<Triple, kStripCount> outgoing;
    std::array<Triple, kStripCount> incoming;
    std::array<float, kStripCount + 1> outgoingSpeed {}; // U: horizontal step of each strip edge
    std::array<float, kStripCount + 1> incomingSpeed {}; // V
    float dy = 0.0f;
    float da = 0.0f;
};

AccordionMotion StartMotion(int w, int h, int frames, AccordionDirection direction)
{
    AccordionMotion motion;
    motion.strips = CutStrips(w, kStripCount);
    std::array<float, kStripCount> step {};
    for (int j = 0; j < kStripCount; ++j)
        step[j] = static_cast<float>(motion.strips[j].width) / static_cast<float>(frames);
    const float height = static_cast<float>(h);
    const float collapsedX = direction == AccordionDirection::LeftToRight ? 0.0f : static_cast<float>(w);
    for (int j = 0; j < kStripCount; ++j) {
        const auto x = static_cast<float>(motion.strips[j].x);
        const auto right = x + static_cast<float>(motion.strips[j].width);
        motion.outgoing[j] = { { x, 0.0 }, { right, 0.0 }, { x, height } };
        if (j % 2 == 0)
            motion.incoming[j]
                = { { collapsedX, 0.0 }, { collapsedX, 0.2f * height }, { collapsedX, height } };
        else
            motion.incoming[j]
                = { { collapsedX, 0.2f * height }, { collapsedX, 0.0 }, { collapsedX, 1.2f * height } };
    }
    auto& u = motion.outgoingSpeed;
    auto& v = motion.incomingSpeed;
    if (direction == AccordionDirection::LeftToRight) {
        for (int k = 0; k < kStripCount; ++k)
            for (int i = k; i < kStripCount; ++i)
                u[k] += step[i];
        for (int k = 1; k <= kStripCount; ++k)
            v[k] = v[k - 1] + step[k - 1];
    } else {
        for (int k = 1; k <= kStripCount; ++k)
            u[k] = u[k - 1] - step[k - 1];
        for (int k = 0; k < kStripCount; ++k)
            for (int i = k; i < kStripCount; ++i)
                v[k] -= step[i];
    }
    motion.dy = 0.2f * height / static_cast<float>(frames);
    motion.da = 255.0f / static_cast<float>(frames);
    return motion;
}

void Advance(AccordionMotion& motion)
{
    for (int j = 0; j < kStripCount; ++j) {
        for (auto [triple, speed, sign] : { std::tuple { &motion.outgoing[j], &motion.outgoingSpeed, 1.0f },
                 std::tuple { &motion.incoming[j], &motion.incomingSpeed, -1.0f } }) {
            triple->upperLeft.rx() = static_cast<float>(triple->upperLeft.x()) + (*speed)[j];
            triple->lowerLeft.rx() = triple->upperLeft.x();
            triple->upperRight.rx() = static_cast<float>(triple->upperRight.x()) + (*speed)[j + 1];
            const float dy = sign * motion.dy;
            if (j % 2 == 1) {
                triple->upperLeft.ry() = static_cast<float>(triple->upperLeft.y()) + dy;
                triple->lowerLeft.ry() = static_cast<float>(triple->lowerLeft.y()) + dy;
            } else {
                triple->upperRight.ry() = static_cast<float>(triple->upperRight.y()) + dy;
            }
        }
    }
}

// Draws `source` (part `part` of `image`) onto the parallelogram, then shades it with `shade`.
void DrawOnto(QPainter& painter, const QImage& image, const QRect& part, const Triple& to, QColor shade)
{
    if (part.width() <= 0 || part.height() <= 0)
        return;
    const double sw = part.width();
    const double sh = part.height();
    const QTransform transform((to.upperRight.x() - to.upperLeft.x()) / sw,
        (to.upperRight.y() - to.upperLeft.y()) / sw, (to.lowerLeft.x() - to.upperLeft.x()) / sh,
        (to.lowerLeft.y() - to.upperLeft.y()) / sh, to.upperLeft.x(), to.upperLeft.y());
    if (!transform.isInvertible())
        return; // folded flat: nothing to see
    painter.setTransform(transform);
    painter.drawImage(QPointF(0.0, 0.0), image, part);
    if (shade.alpha() > 0)
        painter.fillRect(QRectF(0.0, 0.0, sw, sh), shade);
    painter.resetTransform();
}

} // namespace

RenderResult RenderAccordion(RenderContext& c)
{
    const AccordionDirection direction
        = CurrentTransition(c).param == static_cast<int>(AccordionDirection::RightToLeft)
        ? AccordionDirection::RightToLeft
        : AccordionDirection::LeftToRight;
    const QRgb background = CurrentBackground(c);

    QImage outgoing;
    AccordionMotion motion;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        motion = StartMotion(c.rectScreen.width(), c.rectScreen.height(), c.transitionFrames, direction);
    };
    frames.draw = [&](int t) {
        QPainter& painter = *c.frameGraphics;
        const QImage& incoming = c.pictureState.effectCanvas;
        const int a = std::min(255, static_cast<int>(static_cast<float>(t + 1) * motion.da));
        Advance(motion);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.fillRect(c.rectScreen, QColor::fromRgba(background));
        for (int j = 0; j < kStripCount; ++j) {
            const QRect part(motion.strips[j].x, 0, motion.strips[j].width, c.rectScreen.height());
            const bool shaded = j % 2 == 1;
            DrawOnto(painter, outgoing, part, motion.outgoing[j],
                shaded ? QColor(0, 0, 0, a) : QColor(Qt::transparent));
            DrawOnto(painter, incoming, part, motion.incoming[j],
                shaded ? QColor(0, 0, 0, 255 - a) : QColor(Qt::transparent));
        }
        painter.restore();
    };
    return RunTransitionSchedule(c, IncomingPicture::Still, frames);
}

} // namespace slidecaster
