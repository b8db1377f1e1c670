// Door: the picture splits into two leaves that fold to the side edges (or fold in from them).
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/DoorGeometry.h"
#include "render/transitions/TransitionSchedule.h"

#include <QTransform>
#include <cmath>
#include <optional>

namespace slidecaster {

// Sets the leaves' moving corners to their first pose, and each Next call moves them one frame.
// Open starts with both inner edges meeting at the centre and the tops flat. Close starts with the
// inner edges at the sides and the top corners lowered by 0.3 h.
DoorMotion::DoorMotion(DoorMode mode, int width, int height, int frames)
    : w_(static_cast<float>(width))
    , h_(static_cast<float>(height))
{
    const float n = static_cast<float>(frames);
    const float half = static_cast<float>(width / 2);
    if (mode == DoorMode::Open) {
        leftUpperRightX_ = half;
        leftUpperRightY_ = 0.0f;
        rightUpperLeftX_ = half;
        rightUpperLeftY_ = 0.0f;
        rightLowerLeftY_ = h_;
        // Over n calls the inner edges travel half the width and the top corners 0.3 h. For
        // example, w 800, h 600 and n 10 give dx -40 and dy 18, so the first Open frame puts the
        // left leaf's upper-right corner at (360, 18).
        dx_ = -w_ / (2.0f * n);
        dy_ = 0.3f * h_ / n;
    } else {
        leftUpperRightX_ = 0.0f;
        leftUpperRightY_ = 0.3f * h_;
        rightUpperLeftX_ = w_;
        rightUpperLeftY_ = 0.3f * h_;
        rightLowerLeftY_ = 1.3f * h_;
        dx_ = w_ / (2.0f * n);
        dy_ = -0.3f * h_ / n;
    }
}

// The corners advance before the triples are built, so the first drawn frame is already one step
// along and the n-th reaches the end pose. The left leaf keeps its outer edge on x = 0 and the
// right leaf keeps its outer edge on x = w.
DoorLeaves DoorMotion::Next()
{
    leftUpperRightX_ += dx_;
    leftUpperRightY_ += dy_;
    rightUpperLeftX_ -= dx_;
    rightUpperLeftY_ += dy_;
    rightLowerLeftY_ += dy_;
    DoorLeaves leaves;
    leaves.left = { QPointF(0, 0), QPointF(leftUpperRightX_, leftUpperRightY_), QPointF(0, h_) };
    leaves.right = { QPointF(rightUpperLeftX_, rightUpperLeftY_), QPointF(w_, 0),
        QPointF(rightUpperLeftX_, rightLowerLeftY_) };
    return leaves;
}

namespace {

// The affine map of the bitmap's corners onto the triple; none when the parallelogram has no area.
std::optional<QTransform> TripleTransform(QSizeF bitmap, const PointTriple& p)
{
    if (bitmap.isEmpty())
        return std::nullopt;
    const QPointF across = p.upperRight - p.upperLeft;
    const QPointF down = p.lowerLeft - p.upperLeft;
    // This is the cross product of the two edge vectors. When an inner edge lands on its outer
    // edge the area is zero, and that leaf is not drawn.
    const double area = std::abs(across.x() * down.y() - across.y() * down.x());
    if (!(area > 1e-3))
        return std::nullopt;
    // The QTransform maps bitmap (x, y) to upperLeft + across·x/width + down·y/height. The
    // bitmap's top-right and bottom-left corners therefore land on the triple's other two points.
    return QTransform(across.x() / bitmap.width(), across.y() / bitmap.width(), down.x() / bitmap.height(),
        down.y() / bitmap.height(), p.upperLeft.x(), p.upperLeft.y());
}

void DrawOntoTriple(QPainter& painter, const QImage& image, const PointTriple& triple)
{
    const std::optional<QTransform> transform = TripleTransform(image.size(), triple);
    if (!transform)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(*transform);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

// The leaves: the left half of `picture` and its right half, cut at 0.5 w.
void CutLeaves(const QImage& picture, QImage& left, QImage& right)
{
    const int w = picture.width();
    const int h = picture.height();
    left = QImage(w / 2, h, QImage::Format_RGB32);
    right = QImage(w / 2, h, QImage::Format_RGB32);
    // A picture under 2 pixels wide gives null leaves, and painting is skipped.
    if (left.isNull())
        return;
    {
        QPainter painter(&left);
        painter.drawImage(QPointF(0, 0), picture);
    }
    QPainter painter(&right);
    // The picture is shifted left by half the width, so the right leaf's column 0 is the picture's
    // column 0.5 w.
    painter.drawImage(QPointF(-0.5 * w, 0), picture);
}

} // namespace

RenderResult RenderDoor(RenderContext& c)
{
    const DoorMode mode = DoorModeOf(CurrentTransition(c).param);
    const int w = c.drawing.rectScreen.width();
    const int h = c.drawing.rectScreen.height();
    QImage outgoing;
    QImage leftLeaf;
    QImage rightLeaf;
    std::optional<DoorMotion> motion;

    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        motion.emplace(mode, w, h, c.step.transitionFrames);
        // Opening folds the outgoing picture away; closing folds in the incoming picture, which is
        // still during the transition, so its leaves are cut once.
        CutLeaves(
            mode == DoorMode::Open ? outgoing : c.drawing.pictureState.effectCanvas, leftLeaf, rightLeaf);
    };
    // The frame index is unused, because each call advances the motion by one frame.
    frames.draw = [&](int) {
        QPainter& painter = *c.drawing.frameGraphics;
        const DoorLeaves leaves = motion->Next();
        // Open lays the live incoming picture under the leaves cut from the outgoing one. Close
        // lays the outgoing picture under the incoming picture's leaves.
        painter.drawImage(
            QPoint(0, 0), mode == DoorMode::Open ? c.drawing.pictureState.effectCanvas : outgoing);
        DrawOntoTriple(painter, leftLeaf, leaves.left);
        DrawOntoTriple(painter, rightLeaf, leaves.right);
    };
    return RunTransitionSchedule(
        c, mode == DoorMode::Open ? IncomingPicture::Live : IncomingPicture::Still, frames);
}

} // namespace slidecaster
