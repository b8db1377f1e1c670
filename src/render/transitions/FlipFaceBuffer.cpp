// The tapered face of Flip, Fly and Rotate in.
#include "render/transitions/FlipFaceBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace slidecaster {

void DrawTaperedFace(
    const QImage& picture, QImage& canvas, LineAxis axis, float rho, InsetOrigin origin, const QRectF& target)
{
    // The test also rejects a target whose width or height is NaN.
    if (picture.isNull() || canvas.isNull() || !(target.width() > 0.0 && target.height() > 0.0))
        return;
    const bool columns = axis == LineAxis::Columns;
    const int lines = columns ? picture.width() : picture.height();
    const double along = columns ? picture.height() : picture.width();
    // Across the lines the target maps face line j onto canvas lines; along them it scales by `scale`.
    const double acrossStart = columns ? target.left() : target.top();
    const double acrossLength = columns ? target.width() : target.height();
    const double alongStart = columns ? target.top() : target.left();
    const double scale = (columns ? target.height() : target.width()) / along;
    const int canvasLines = columns ? canvas.width() : canvas.height();
    const int first = static_cast<int>(std::clamp(std::ceil(acrossStart - 0.5), 0.0, double(canvasLines)));
    const int last
        = static_cast<int>(std::clamp(std::ceil(acrossStart + acrossLength - 0.5), 0.0, double(canvasLines)));
    std::vector<LineSpan> spans;
    spans.reserve(static_cast<size_t>(std::max(0, last - first)));
    for (int line = first; line < last; ++line) {
        // The face line under the canvas line's centre is used; the clamp keeps rounding at the
        // ends inside the picture.
        const double position = (line + 0.5 - acrossStart) * lines / acrossLength;
        const int j = std::clamp(static_cast<int>(std::floor(position)), 0, lines - 1);
        // The inset is in picture pixels and is scaled with the line, and both ends lose it. This
        // gives an offset of inset × scale and a length of (along − 2 × inset) × scale.
        const float inset = static_cast<float>(origin == InsetOrigin::Near ? j : lines - j) * rho;
        spans.push_back(LineSpan { j, line, static_cast<float>(alongStart + inset * scale),
            static_cast<float>((along - 2.0 * inset) * scale) });
    }
    ResampleLines(picture, canvas, axis, spans);
}

void CopyPixels(const QImage& source, QImage& target)
{
    // A size or depth mismatch copies nothing and leaves the target unchanged.
    if (source.size() != target.size() || source.depth() != 32 || target.depth() != 32)
        return;
    const size_t bytes = static_cast<size_t>(target.width()) * sizeof(QRgb);
    for (int y = 0; y < target.height(); ++y)
        std::memcpy(target.scanLine(y), source.constScanLine(y), bytes);
}

} // namespace slidecaster
