// Enhanced metafiles: the records played onto a white picture at 96 dots per inch.
#include "codec/DecodeLimits.h"
#include "codec/formats/EmfPlayer.h"
#include "codec/formats/Formats.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace slidecaster::formats {

namespace {

constexpr double kDotsPerMm = 96.0 / 25.4;
// The longest side we render, as for the other metafiles.
constexpr double kMaxSide = 4096;

// The reference-device rectangle the picture shows: the frame, else the bounds, else what is drawn.
QRectF PictureArea(const EmfHeader& header, EmfPlayer& player)
{
    if (!header.frame.isEmpty()) {
        const QRectF& f = header.frame; // 0.01 mm
        return QRectF(f.x() / 100 * header.pixelsPerMmX, f.y() / 100 * header.pixelsPerMmY,
            f.width() / 100 * header.pixelsPerMmX, f.height() / 100 * header.pixelsPerMmY);
    }
    if (!header.bounds.isEmpty())
        return header.bounds;
    return player.Measure();
}

} // namespace

bool IsEmf(std::span<const uint8_t> data)
{
    return data.size() >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0
        && data[40] == ' ' && data[41] == 'E' && data[42] == 'M' && data[43] == 'F';
}

bool DecodeEmf(std::span<const uint8_t> data, RasterImage& image)
{
    EmfHeader header;
    if (!ReadEmfHeader(data, header))
        return false;
    EmfPlayer player(data, header);
    const QRectF area = PictureArea(header, player);
    if (area.isEmpty() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return false;
    double width = area.width() / header.pixelsPerMmX * kDotsPerMm;
    double height = area.height() / header.pixelsPerMmY * kDotsPerMm;
    if (!(width < 1e9 && height < 1e9)) // also refuses NaN
        return false;
    const double shrink = std::min(1.0, kMaxSide / std::max(width, height));
    const int w = std::max(1, static_cast<int>(std::lround(width * shrink)));
    const int h = std::max(1, static_cast<int>(std::lround(height * shrink)));
    if (!DimensionsAcceptable(w, h))
        return false;
    QImage canvas(w, h, QImage::Format_RGB32);
    if (canvas.isNull())
        return false;
    canvas.fill(Qt::white);
    const QTransform deviceToTarget = QTransform::fromTranslate(-area.x(), -area.y())
        * QTransform::fromScale(w / area.width(), h / area.height());
    QPainter painter(&canvas);
    const EmfPlayResult played = player.Play(painter, QSizeF(w, h), deviceToTarget);
    painter.end();
    // A file that is cut before anything reached the picture, or that draws nothing, is no picture.
    if (played.drawn == 0)
        return false;
    if (!image.Create(w, h, 24, ImageType::Metafile))
        return false;
    for (int y = 0; y < h; ++y) {
        const auto* line
            = reinterpret_cast<const QRgb*>(canvas.constScanLine(h - 1 - y)); // rows are bottom-up
        uint8_t* row = image.Row(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<uint8_t>(qBlue(line[x]));
            row[3 * x + 1] = static_cast<uint8_t>(qGreen(line[x]));
            row[3 * x + 2] = static_cast<uint8_t>(qRed(line[x]));
        }
    }
    return true;
}

} // namespace slidecaster::formats
