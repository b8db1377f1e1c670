// Accordion: six strips fold like a screen toward one edge while the incoming strips unfold from
// the other, the folded-away strips shaded.
//   param: 0 Left to right (folds toward the right edge), 1 Right to left (toward the left edge);
//   default 0; another value runs left to right. Incoming picture still.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/LineResample.h"
#include "render/transitions/Strips.h"
#include "render/transitions/TransitionSchedule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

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

// The frame columns covered by a strip's parallelogram (its left and right edges are vertical),
// each sampling the strip's source column under it, shifted down the slope of the top edge and
// scaled to the parallelogram's height: the affine drawing done one column at a time.
void StripSamples(const Strip& strip, int h, const Triple& to, QSize frame, std::vector<LineSample>& samples)
{
    samples.clear();
    const double left = to.upperLeft.x();
    const double width = to.upperRight.x() - left;
    const double height = to.lowerLeft.y() - to.upperLeft.y();
    if (!(width > 0.0) || !(height > 0.0) || strip.width <= 0 || h <= 0)
        return; // folded flat: nothing to see
    const double rise = (to.upperRight.y() - to.upperLeft.y()) / width;
    const double columnsPerPixel = strip.width / width;
    const double rowsPerPixel = h / height;
    // A pixel is covered when its centre lies inside.
    const auto covered = [](double from, double to, int limit) {
        return std::pair { static_cast<int>(
                               std::clamp(std::ceil(from - 0.5), 0.0, static_cast<double>(limit))),
            static_cast<int>(std::clamp(std::ceil(to - 0.5), 0.0, static_cast<double>(limit))) };
    };
    const auto [firstColumn, lastColumn] = covered(left, left + width, frame.width());
    for (int x = firstColumn; x < lastColumn; ++x) {
        const double along = x + 0.5 - left;
        const double column
            = std::clamp(along * columnsPerPixel - 0.5, 0.0, static_cast<double>(strip.width - 1));
        int j = static_cast<int>(column);
        int weight = static_cast<int>(std::lround((column - j) * 256.0));
        if (weight >= 256 && j + 1 < strip.width) {
            ++j;
            weight = 0;
        }
        const double top = to.upperLeft.y() + along * rise;
        const auto [first, last] = covered(top, top + height, frame.height());
        if (first >= last)
            continue;
        samples.push_back(
            LineSample { x, first, last, strip.x + j, strip.x + std::min(j + 1, strip.width - 1), weight,
                (first + 0.5 - top) * rowsPerPixel - 0.5, rowsPerPixel });
    }
}

// Colour kept under black of alpha `alpha` drawn over, in 256ths.
int KeepUnder(int alpha)
{
    return ((255 - std::clamp(alpha, 0, 255)) * 256 + 127) / 255;
}

} // namespace

RenderResult RenderAccordion(RenderContext& c)
{
    const AccordionDirection direction
        = CurrentTransition(c).param == static_cast<int>(AccordionDirection::RightToLeft)
        ? AccordionDirection::RightToLeft
        : AccordionDirection::LeftToRight;
    const QRgb background = CurrentBackground(c);

    // The pictures transposed, so that each frame column reads its source column in order.
    QImage outgoingColumns;
    QImage incomingColumns;
    AccordionMotion motion;
    std::vector<LineSample> samples;
    TransitionFrames frames;
    frames.setUp = [&] {
        outgoingColumns = TransposedPicture(TakeOutgoingImage(c));
        // The incoming picture stands still during the transition: take it once.
        incomingColumns
            = TransposedPicture(c.drawing.pictureState.effectCanvas.convertToFormat(QImage::Format_RGB32));
        motion = StartMotion(
            c.drawing.rectScreen.width(), c.drawing.rectScreen.height(), c.step.transitionFrames, direction);
    };
    frames.draw = [&](int t) {
        const int a = std::min(255, static_cast<int>(static_cast<float>(t + 1) * motion.da));
        Advance(motion);
        c.drawing.frameGraphics->fillRect(c.drawing.rectScreen, QColor::fromRgba(background));
        const int h = c.drawing.rectScreen.height();
        const QSize frame = c.drawing.rectScreen.size();
        for (int j = 0; j < kStripCount; ++j) {
            const bool shaded = j % 2 == 1;
            StripSamples(motion.strips[j], h, motion.outgoing[j], frame, samples);
            SampleColumnsFromTransposed(
                outgoingColumns, c.drawing.frameBitmap, samples, shaded ? KeepUnder(a) : 256);
            StripSamples(motion.strips[j], h, motion.incoming[j], frame, samples);
            SampleColumnsFromTransposed(
                incomingColumns, c.drawing.frameBitmap, samples, shaded ? KeepUnder(255 - a) : 256);
        }
    };
    return RunTransitionSchedule(c, IncomingPicture::Still, frames);
}

} // namespace slidecaster
