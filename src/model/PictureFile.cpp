// Picture files as the model sees them: checks, reduced decoding and fitted drawings.
#include "model/PictureFile.h"

#include "codec/DecodeLimits.h"
#include "codec/QuickRead.h"
#include "codec/RasterImage.h"
#include "codec/ReducedDecoding.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace slidecaster {
namespace fs = std::filesystem;

namespace {

// Types decoded in full stay within what Qt's readers allocate (four bytes a pixel) and below this.
constexpr qint64 kMaxFullDecodePixels = 50'000'000;

qint64 Area(QSize size)
{
    return static_cast<qint64>(size.width()) * size.height();
}

qint64 FullDecodePixelLimit()
{
    const qint64 megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? std::min(kMaxFullDecodePixels, megabytes * 1024 * 1024 / 4) : kMaxFullDecodePixels;
}

std::string LowerExtension(const std::string& file)
{
    std::string extension = fs::path(file).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

QImage FromRaster(const RasterImage& raster)
{
    QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < raster.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(raster.Height() - 1 - y)); // rows are bottom-up
        if (raster.Bpp() == 24) {
            const uint8_t* in = raster.Row(y);
            for (int x = 0; x < raster.Width(); ++x, in += 3)
                line[x] = qRgb(in[2], in[1], in[0]);
            continue;
        }
        for (int x = 0; x < raster.Width(); ++x) {
            const PixelColor c = raster.GetPixelColor(x, y);
            line[x] = qRgb(c.red, c.green, c.blue);
        }
    }
    return image;
}

// The size in the header of a codec-layer type that has a cheap one (HEIF); nullopt for other types,
// an invalid size for a damaged header.
std::optional<QSize> CodecHeaderSize(const std::string& file)
{
    const ImageType type = ImageTypeFromExtension(LowerExtension(file));
    if (!HasCheapHeader(type))
        return std::nullopt;
    HeaderSize size;
    if (!ReadHeaderSize(file, type, size))
        return QSize();
    return QSize(size.width, size.height);
}

bool WithinFullDecodeLimits(QSize size)
{
    return DimensionsAcceptable(size.width(), size.height()) && Area(size) <= FullDecodePixelLimit();
}

// The types Qt's readers lack (metafiles, HEIF) through the picture codec layer: in full, or from a
// thumbnail the file carries when that covers `atLeast`.
QImage LoadWithCodec(const std::string& file, QSize atLeast = {})
{
    const ImageType type = ImageTypeFromExtension(LowerExtension(file));
    if (type == ImageType::None)
        return {};
    if (const std::optional<QSize> header = CodecHeaderSize(file); header && !WithinFullDecodeLimits(*header))
        return {};
    RasterImage raster;
    if (!atLeast.isEmpty() && DecodeEmbeddedThumbnail(file, type, atLeast.width(), atLeast.height(), raster))
        return FromRaster(raster);
    if (!raster.Load(file, type))
        return {};
    return FromRaster(raster);
}

enum class DecodeRoute {
    Full, // Qt decodes every pixel
    JpegScaled, // Qt's JPEG reader scales by 1/2, 1/4 or 1/8 while decoding
    Reduced, // the codec layer averages blocks as the rows stream in
};

struct PictureHeader {
    QSize stored; // as stored
    QSize upright; // after the orientation
    QImageIOHandler::Transformations transformation;
    DecodeRoute route = DecodeRoute::Full;
    ImageType type = ImageType::None; // the codec layer's type for DecodeRoute::Reduced
};

// The header as Qt reads it; false when Qt cannot read one.
bool ReadHeader(QImageReader& reader, PictureHeader& header)
{
    reader.setAutoTransform(true);
    header.stored = reader.size();
    if (!header.stored.isValid() || header.stored.isEmpty())
        return false;
    header.transformation = reader.transformation();
    header.upright = header.transformation.testFlag(QImageIOHandler::TransformationRotate90)
        ? header.stored.transposed()
        : header.stored;
    const QByteArray format = reader.format();
    if (format == "jpeg" || format == "jpg") {
        header.route = DecodeRoute::JpegScaled;
    } else if (format == "png") {
        header.route = DecodeRoute::Reduced;
        header.type = ImageType::Png;
    } else if (format == "tiff" || format == "tif") {
        header.route = DecodeRoute::Reduced;
        header.type = ImageType::Tiff;
    }
    return true;
}

// The hard limits: whatever is decoded reduced may be large, whatever is decoded in full must fit.
bool WithinLimits(const PictureHeader& header)
{
    if (header.route == DecodeRoute::Full)
        return WithinFullDecodeLimits(header.stored);
    return ReducedDimensionsAcceptable(header.stored.width(), header.stored.height());
}

// The largest whole factor that still leaves the upright picture at least `atLeast` (1 for none).
int ReductionFactor(QSize upright, QSize atLeast)
{
    if (atLeast.isEmpty())
        return 1;
    const qint64 factor = std::min(static_cast<qint64>(upright.width()) / atLeast.width(),
        static_cast<qint64>(upright.height()) / atLeast.height());
    return static_cast<int>(std::clamp<qint64>(factor, 1, 1 << 16));
}

QImage Upright(QImage image, QImageIOHandler::Transformations transformation)
{
    const bool mirror = transformation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = transformation.testFlag(QImageIOHandler::TransformationFlip);
    if (mirror || flip)
        image = image.mirrored(mirror, flip);
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

QImage DecodeReducedUpright(const std::string& file, const PictureHeader& header, int factor)
{
    ReducedPicture reduced;
    if (!DecodeReduced(file, header.type, factor, reduced))
        return {};
    const bool opaque = std::all_of(
        reduced.pixels.begin(), reduced.pixels.end(), [](uint32_t pixel) { return pixel >> 24 == 0xFF; });
    QImage image(
        reduced.width, reduced.height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const size_t rowBytes = static_cast<size_t>(reduced.width) * sizeof(uint32_t);
    for (int y = 0; y < reduced.height; ++y)
        std::memcpy(
            image.scanLine(y), reduced.pixels.data() + static_cast<size_t>(y) * reduced.width, rowBytes);
    return Upright(std::move(image), header.transformation);
}

} // namespace

PictureCheck CheckPictureFile(const std::string& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (file.empty() || !fs::exists(status))
        return { PictureVerdict::Missing, {} };
    if (!fs::is_regular_file(status))
        return { PictureVerdict::NotAFile, {} };
    const std::uintmax_t bytes = fs::file_size(file, error);
    if (!error && bytes == 0)
        return { PictureVerdict::Empty, {} };
    if (!std::ifstream(file, std::ios::binary))
        return { PictureVerdict::Unopenable, {} };

    QImageReader reader(QString::fromStdString(file));
    if (reader.canRead()) {
        PictureHeader header;
        if (!ReadHeader(reader, header))
            return { PictureVerdict::Unreadable, {} };
        if (!WithinLimits(header))
            return { PictureVerdict::TooLarge, header.upright };
        return { PictureVerdict::Readable, header.upright };
    }
    // Costly types are judged by their header, like the types Qt reads.
    if (const std::optional<QSize> size = CodecHeaderSize(file)) {
        if (!size->isValid())
            return { PictureVerdict::Unreadable, {} };
        if (!WithinFullDecodeLimits(*size))
            return { PictureVerdict::TooLarge, *size };
        return { PictureVerdict::Readable, *size };
    }
    const QImage decoded = LoadWithCodec(file);
    if (!decoded.isNull())
        return { PictureVerdict::Readable, decoded.size() };
    // A type Qt recognises by its contents that it still cannot read is damaged.
    if (!QImageReader::imageFormat(QString::fromStdString(file)).isEmpty())
        return { PictureVerdict::Unreadable, {} };
    return { PictureVerdict::NotAPicture, {} };
}

std::string PictureCheckText(const PictureCheck& check)
{
    switch (check.verdict) {
    case PictureVerdict::Readable:
        return "readable";
    case PictureVerdict::Missing:
        return "missing";
    case PictureVerdict::NotAFile:
        return "not a file";
    case PictureVerdict::Empty:
        return "empty";
    case PictureVerdict::Unopenable:
        return "unreadable (cannot be opened)";
    case PictureVerdict::NotAPicture:
        return "not a picture";
    case PictureVerdict::Unreadable:
        return "unreadable (damaged)";
    case PictureVerdict::TooLarge:
        return "too large (" + std::to_string(check.size.width()) + " x "
            + std::to_string(check.size.height()) + " pixels)";
    }
    return "unreadable";
}

bool IsDecodablePicture(const std::string& file)
{
    return CheckPictureFile(file).verdict == PictureVerdict::Readable;
}

QSize ReadPictureSize(const std::string& file)
{
    QImageReader reader(QString::fromStdString(file));
    PictureHeader header;
    if (ReadHeader(reader, header))
        return WithinLimits(header) ? header.upright : QSize();
    if (reader.canRead())
        return {}; // a damaged header of a type Qt reads
    if (const std::optional<QSize> size = CodecHeaderSize(file))
        return size->isValid() && WithinFullDecodeLimits(*size) ? *size : QSize();
    return LoadWithCodec(file).size();
}

QImage DecodePicture(const std::string& file, QSize atLeast)
{
    QImageReader reader(QString::fromStdString(file));
    PictureHeader header;
    if (!ReadHeader(reader, header))
        return reader.canRead() ? QImage() : LoadWithCodec(file, atLeast);
    if (!WithinLimits(header))
        return {};
    int factor = ReductionFactor(header.upright, atLeast);
    switch (header.route) {
    case DecodeRoute::Reduced: {
        // A picture too large to hold in full is reduced even when asked for its own size.
        const double excess = static_cast<double>(Area(header.stored)) / FullDecodePixelLimit();
        if (excess > 1)
            factor = std::max(factor, static_cast<int>(std::ceil(std::sqrt(excess))));
        if (factor >= 2)
            return DecodeReducedUpright(file, header, factor);
        break;
    }
    case DecodeRoute::JpegScaled: {
        // The largest DCT scale-down that still covers `atLeast`, or more when the picture is too
        // large to hold in full.
        int reduction = 1;
        while (reduction < 8 && factor >= reduction * 2)
            reduction *= 2;
        while (reduction < 8 && Area(header.stored) / (reduction * reduction) > FullDecodePixelLimit())
            reduction *= 2;
        if (reduction > 1) {
            // The scaled size is the stored (not yet turned) size divided exactly, which libjpeg
            // reaches by DCT scaling alone.
            const QSize scaled((header.stored.width() + reduction - 1) / reduction,
                (header.stored.height() + reduction - 1) / reduction);
            if (Area(scaled) > FullDecodePixelLimit())
                return {};
            reader.setScaledSize(scaled);
        }
        break;
    }
    case DecodeRoute::Full:
        break;
    }
    return reader.read();
}

QImage LoadUprightPicture(const std::string& file)
{
    return DecodePicture(file);
}

QImage DrawFittedPicture(const std::string& file, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage picture;
    const QSize original
        = ReadPictureSize(file); // upright; the geometry follows it even when decoded smaller
    if (!original.isEmpty()) {
        const float fit = std::min(static_cast<float>(width) / static_cast<float>(original.width()),
            static_cast<float>(height) / static_cast<float>(original.height()));
        // Large photos are decoded straight at a reduced size, which keeps thumbnails of camera
        // pictures and panoramas quick and small.
        picture = DecodePicture(file,
            QSize(std::max(1, static_cast<int>(static_cast<float>(original.width()) * fit)),
                std::max(1, static_cast<int>(static_cast<float>(original.height()) * fit))));
    }
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return {};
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
