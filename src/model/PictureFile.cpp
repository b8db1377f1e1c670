// Picture files as the model sees them: decodability and fitted drawings.
#include "model/PictureFile.h"

#include "codec/RasterImage.h"

#include <QImageReader>
#include <QPainter>
#include <filesystem>

namespace slidecaster {
namespace {

std::string LowerExtension(const std::string& file)
{
    std::string extension = std::filesystem::path(file).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

QImage FromRaster(const RasterImage& raster)
{
    QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
    for (int y = 0; y < raster.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(raster.Height() - 1 - y)); // rows are bottom-up
        for (int x = 0; x < raster.Width(); ++x) {
            const PixelColor c = raster.GetPixelColor(x, y);
            line[x] = qRgb(c.red, c.green, c.blue);
        }
    }
    return image;
}

QImage LoadWithCodec(const std::string& file)
{
    const ImageType type = ImageTypeFromExtension(LowerExtension(file));
    if (type == ImageType::None)
        return {};
    RasterImage raster;
    if (!raster.Load(file, type))
        return {};
    return FromRaster(raster);
}

} // namespace

QImage LoadUprightPicture(const std::string& file)
{
    QImageReader reader(QString::fromStdString(file));
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    return LoadWithCodec(file);
}

bool IsDecodablePicture(const std::string& file)
{
    if (file.empty() || !std::filesystem::is_regular_file(file))
        return false;
    QImageReader reader(QString::fromStdString(file));
    if (reader.canRead() && reader.size().isValid() && !reader.size().isEmpty())
        return true;
    return !LoadWithCodec(file).isNull();
}

QImage DrawFittedPicture(const std::string& file, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage picture;
    QSize original; // upright size of the file, which the geometry follows even when decoded smaller
    {
        // Large photos are decoded straight at a reduced size (JPEG scales while decoding), which is what
        // makes thumbnails of camera pictures quick; the fitting below then works on the upright size.
        QImageReader reader(QString::fromStdString(file));
        reader.setAutoTransform(true);
        QSize stored = reader.size();
        if (stored.isValid() && !stored.isEmpty()) {
            const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
            const QSize upright = turned ? stored.transposed() : stored;
            original = upright;
            const float fit = std::min(static_cast<float>(width) / static_cast<float>(upright.width()),
                static_cast<float>(height) / static_cast<float>(upright.height()));
            if (fit < 0.5f) {
                const QSize reduced(
                    std::max(1, static_cast<int>(static_cast<float>(stored.width()) * fit * 2)),
                    std::max(1, static_cast<int>(static_cast<float>(stored.height()) * fit * 2)));
                reader.setScaledSize(reduced);
            }
        }
        picture = reader.read();
    }
    if (picture.isNull())
        picture = LoadWithCodec(file);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return {};
    if (!original.isValid() || original.isEmpty() || picture.size() == original)
        original = picture.size();
    const float pictureWidth = static_cast<float>(original.width());
    const float pictureHeight = static_cast<float>(original.height());
    const float scale
        = std::min(static_cast<float>(width) / pictureWidth, static_cast<float>(height) / pictureHeight);
    const int drawnWidth = std::max(1, static_cast<int>(pictureWidth * scale));
    const int drawnHeight = std::max(1, static_cast<int>(pictureHeight * scale));
    const int left = static_cast<int>((static_cast<float>(width) - pictureWidth * scale) / 2);
    const int top = static_cast<int>((static_cast<float>(height) - pictureHeight * scale) / 2);

    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QRect(left, top, drawnWidth, drawnHeight),
        picture.scaled(drawnWidth, drawnHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return canvas;
}

} // namespace slidecaster
