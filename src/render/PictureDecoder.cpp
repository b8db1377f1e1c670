// Reads picture files for rendering.
#include "render/PictureDecoder.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace slidecaster {
namespace {

// A forged header must not make us allocate gigabytes: no camera stores more than this many pixels,
// and no decode we ask for needs more than the second limit.
constexpr qint64 kMaxStoredPixels = 1'000'000'000;
constexpr qint64 kMaxDecodedPixels = 50'000'000;

qint64 Area(QSize size) { return static_cast<qint64>(size.width()) * size.height(); }

bool SwapsAxes(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

struct OpenedPicture {
    QSize raw;      // as stored
    QSize upright;  // after the orientation
    bool isJpeg = false;
};

bool Open(QImageReader& reader, OpenedPicture& picture)
{
    reader.setAutoTransform(true);
    picture.raw = reader.size();
    if (!picture.raw.isValid() || picture.raw.isEmpty() || Area(picture.raw) > kMaxStoredPixels)
        return false;
    picture.upright = SwapsAxes(reader.transformation()) ? picture.raw.transposed() : picture.raw;
    picture.isJpeg = reader.format() == "jpeg";
    return true;
}

// The largest JPEG scale-down (1, 2, 4 or 8) that still leaves the picture at least `atLeast`.
int JpegReduction(QSize upright, QSize atLeast)
{
    if (atLeast.isEmpty())
        return 1;
    const double factor = std::min(static_cast<double>(upright.width()) / atLeast.width(),
                                   static_cast<double>(upright.height()) / atLeast.height());
    int reduction = 1;
    while (reduction < 8 && factor >= reduction * 2)
        reduction *= 2;
    return reduction;
}

} // namespace

QSize ReadPictureSize(const std::string& file)
{
    QImageReader reader(QString::fromStdString(file));
    OpenedPicture picture;
    if (!Open(reader, picture))
        return {};
    return picture.upright;
}

QImage DecodePicture(const std::string& file, QSize atLeast)
{
    QImageReader reader(QString::fromStdString(file));
    OpenedPicture picture;
    if (!Open(reader, picture))
        return {};
    QSize decoded = picture.raw;
    if (picture.isJpeg) {
        const int reduction = JpegReduction(picture.upright, atLeast);
        if (reduction > 1) {
            // The scaled size is the stored (not yet turned) size divided exactly, which libjpeg
            // reaches by DCT scaling alone.
            decoded = QSize((picture.raw.width() + reduction - 1) / reduction,
                            (picture.raw.height() + reduction - 1) / reduction);
            reader.setScaledSize(decoded);
        }
    }
    if (Area(decoded) > kMaxDecodedPixels)
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image;
}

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
