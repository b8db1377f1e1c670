// The tapered face buffer of Flip, Fly and Rotate in.
#include "render/transitions/FlipFaceBuffer.h"

#include <vector>

namespace slidecaster {

void DrawTaperedLines(const QImage& picture, QImage& face, LineAxis axis, float rho, InsetOrigin origin)
{
    if (picture.isNull() || face.size() != picture.size())
        return;
    const int lines = axis == LineAxis::Columns ? picture.width() : picture.height();
    const float along = static_cast<float>(axis == LineAxis::Columns ? picture.height() : picture.width());
    std::vector<LineSpan> spans(static_cast<size_t>(lines));
    for (int j = 0; j < lines; ++j) {
        const float steps = static_cast<float>(origin == InsetOrigin::Near ? j : lines - j);
        const float inset = steps * rho;
        spans[static_cast<size_t>(j)] = LineSpan { j, j, inset, along - 2.0f * inset };
    }
    ResampleLines(picture, face, axis, spans);
}

void DrawFaceInto(QPainter& painter, const QImage& face, const QRectF& target)
{
    if (!(target.width() > 0.0 && target.height() > 0.0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, face);
    painter.restore();
}

} // namespace slidecaster
