// Reads picture files for rendering.
#include "render/PictureDecoder.h"

#include <QPainter>

namespace slidecaster {

QImage DecodePictureAtSize(const std::string& file, QSize target)
{
    if (target.isEmpty())
        return {};
    QImage image = DecodePicture(file, target);
    if (image.isNull())
        return {};
    if (image.size() == target && !image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // Shrinking averages areas, which keeps fine lines from breaking into moire; enlarging (a small
    // picture) is bilinear.
    if (image.width() >= target.width() && image.height() >= target.height() && !image.hasAlphaChannel())
        return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);

    QImage result(target, QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, target.width(), target.height()), image);
    return result;
}

} // namespace slidecaster
