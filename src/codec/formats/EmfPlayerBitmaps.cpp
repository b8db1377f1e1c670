// The EMF player's bitmaps: block transfers, stretched device-independent bitmaps and pattern brushes.
#include "codec/formats/EmfPlayer.h"
#include "codec/formats/EmfRecords.h"
#include "codec/formats/Formats.h"

#include <QPainter>
#include <cmath>

namespace slidecaster::formats {

using namespace emf;

namespace {

QImage ToQImage(const RasterImage& raster, bool withAlpha)
{
    QImage image(raster.Width(), raster.Height(),
        withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < raster.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(raster.Height() - 1 - y)); // rows are bottom-up
        for (int x = 0; x < raster.Width(); ++x) {
            const PixelColor c = raster.GetPixelColor(x, y);
            if (withAlpha) {
                // The bits of an alpha blend are premultiplied already.
                const int a = c.alpha;
                line[x]
                    = qRgba(std::min<int>(c.red, a), std::min<int>(c.green, a), std::min<int>(c.blue, a), a);
            } else {
                line[x] = qRgb(c.red, c.green, c.blue);
            }
        }
    }
    return image;
}
} // namespace

// Returns Lie when the header or pixel ranges fall outside the record or the header is shorter
// than 12 bytes, Unreadable when DecodeDib rejects the bytes, and Ok otherwise; bottomUp is set
// only once the checks before it pass.
EmfPlayer::BitmapRead EmfPlayer::ReadBitmap(std::span<const uint8_t> record, uint32_t offBmi, uint32_t cbBmi,
    uint32_t offBits, uint32_t cbBits, RasterImage& raster, bool& bottomUp)
{
    const Fields f(record);
    if (!f.Has(offBmi, cbBmi) || !f.Has(offBits, cbBits) || cbBmi < 12)
        return BitmapRead::Lie;
    // The pixels a bitmap claims are allocated before its rows are read: a run-length bitmap may claim
    // far more than its bytes hold, so the claim is weighed against them and the work budget.
    const Fields bmi(record.subspan(offBmi, cbBmi));
    const uint32_t infoSize = bmi.U32(0);
    // A header shorter than 16 bytes stores 16-bit width and height at 4 and 6; larger headers
    // store 32-bit values at 4 and 8.
    const int64_t width = infoSize < 16 ? bmi.I16(4) : bmi.I32(4);
    const int64_t height = infoSize < 16 ? bmi.I16(6) : bmi.I32(8);
    const int64_t pixels = std::abs(width) * std::abs(height);
    // Each pixel bit byte, plus 1024 spare, may cover at most 256 pixels: with cbBits = 100 the
    // limit is 256 × 1124 = 287744 pixels.
    if (!bmi.Ok() || pixels > 256 * (int64_t(cbBits) + 1024))
        return BitmapRead::Lie;
    // The budget is shared with the other records of the play, so a large bitmap leaves less for
    // what follows.
    budget_ -= pixels;
    if (budget_ < 0)
        return BitmapRead::Lie;
    bottomUp = height > 0;
    // Header and pixel bits are joined back to back, so DecodeDib finds the bits at offset cbBmi
    // whatever gap the record left between them.
    std::vector<uint8_t> dib(record.begin() + offBmi, record.begin() + offBmi + cbBmi);
    dib.insert(dib.end(), record.begin() + offBits, record.begin() + offBits + cbBits);
    return DecodeDib(dib, cbBmi, false, raster) ? BitmapRead::Ok : BitmapRead::Unreadable;
}

bool EmfPlayer::CreatePatternBrushRecord(std::span<const uint8_t> record, bool mono)
{
    const Fields f(record);
    // The handle index sits at 8 and the four bitmap offsets and sizes at 16 to 28, so 32 bytes
    // are the least a record can hold.
    if (record.size() < 32)
        return false;
    const uint32_t index = f.U32(8);
    RasterImage raster;
    bool bottomUp = true;
    const BitmapRead read = ReadBitmap(record, f.U32(16), f.U32(20), f.U32(24), f.U32(28), raster, bottomUp);
    if (read == BitmapRead::Lie)
        return false;
    // Handle 0 and indices past the header's handle count are accepted but store nothing.
    if (index == 0 || index >= header_.handles)
        return true;
    // A pattern we cannot read, or one too large to be a pattern, fills in black.
    Brush brush = SolidBrush(Qt::black);
    if (read == BitmapRead::Ok && raster.Width() <= 256 && raster.Height() <= 256) {
        brush.style = Qt::TexturePattern;
        brush.mono = mono && raster.Bpp() == 1;
        if (brush.mono) {
            // Clear bits take the text colour and set bits the background colour when drawn.
            brush.pattern = QImage(raster.Width(), raster.Height(), QImage::Format_Indexed8);
            // Only two palette entries are reserved; pixel values 0 and 1 stay indices and take
            // their colours at drawing time, and rows are flipped because the raster is bottom-up.
            brush.pattern.setColorCount(2);
            for (int y = 0; y < raster.Height(); ++y)
                for (int x = 0; x < raster.Width(); ++x)
                    brush.pattern.setPixel(x, raster.Height() - 1 - y, raster.GetPixelIndex(x, y) ? 1 : 0);
        } else {
            brush.pattern = ToQImage(raster, false);
        }
    }
    // The object table grows on demand so any index below the handle count can be stored.
    if (objects_.size() <= index)
        objects_.resize(index + 1);
    objects_[index] = brush;
    return true;
}

bool EmfPlayer::DrawBitmapRecord(uint32_t type, std::span<const uint8_t> record)
{
    const Fields f(record);
    const bool dibits = type == StretchDiBits;
    // StretchDiBits needs 80 bytes, BitBlt 100 and the other block transfers 108, since their
    // source extents sit at 100 and 104.
    if (record.size() < (dibits ? 80u : type == BitBlt ? 100u : 108u))
        return false;
    QRectF dest, source;
    // The rop default is used by AlphaBlend and TransparentBlt, which carry a blend value at 40
    // instead.
    uint32_t rop = 0xCC0020, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0, blend = 0;
    if (dibits) {
        dest = QRectF(f.I32(24), f.I32(28), f.I32(72), f.I32(76));
        source = QRectF(f.I32(32), f.I32(36), f.I32(40), f.I32(44));
        offBmi = f.U32(48), cbBmi = f.U32(52), offBits = f.U32(56), cbBits = f.U32(60);
        rop = f.U32(68);
    } else {
        dest = QRectF(f.I32(24), f.I32(28), f.I32(32), f.I32(36));
        if (type == AlphaBlend || type == TransparentBlt)
            blend = f.U32(40); // the blend function, or the colour left out
        else
            rop = f.U32(40);
        const bool stretch = type != BitBlt;
        // BitBlt does not stretch, so its source takes the destination's size.
        source = QRectF(
            f.I32(44), f.I32(48), stretch ? f.I32(100) : dest.width(), stretch ? f.I32(104) : dest.height());
        offBmi = f.U32(84), cbBmi = f.U32(88), offBits = f.U32(92), cbBits = f.U32(96);
    }
    if (cbBmi == 0) {
        // A block transfer without a source bitmap paints with the brush or a fixed colour.
        if (dibits || type == AlphaBlend || type == TransparentBlt)
            return true;
        const Brush kept = state_.brush;
        // Of the rops without a source bitmap, only these three paint: black, white, or the
        // selected brush; any other is skipped.
        if (rop == 0x00000042)
            state_.brush = SolidBrush(Qt::black);
        else if (rop == 0x00FF0062)
            state_.brush = SolidBrush(Qt::white);
        else if (rop != 0x00F00021)
            return true;
        // The pen is turned off so the rectangle is only filled; brush and pen are put back
        // afterwards for later records.
        const Pen keptPen = state_.pen;
        state_.pen.none = true;
        QPainterPath shape;
        shape.addRect(dest.normalized());
        DrawShape(shape, true, false);
        state_.brush = kept;
        state_.pen = keptPen;
        return true;
    }
    RasterImage raster;
    bool bottomUp = true;
    switch (ReadBitmap(record, offBmi, cbBmi, offBits, cbBits, raster, bottomUp)) {
    case BitmapRead::Lie:
        return false;
    case BitmapRead::Unreadable:
        return true; // a bitmap we cannot read is left out, the drawing goes on
    case BitmapRead::Ok:
        break;
    }
    // Per-pixel alpha is used only when bit 24 of the blend value is set and the raster has an
    // alpha channel.
    const bool withAlpha = type == AlphaBlend && ((blend >> 24) & 1) && raster.HasAlpha();
    QImage image = ToQImage(raster, withAlpha);
    if (image.isNull())
        return true;
    if (type == TransparentBlt) {
        // Pixels of the transparent colour leave the picture below as it was.
        image = image.convertToFormat(QImage::Format_ARGB32);
        // The colour value keeps red in its low byte: blend 0x00FF0000 gives the key (0, 0, 255).
        const QRgb key = qRgb(blend & 0xFF, (blend >> 8) & 0xFF, (blend >> 16) & 0xFF);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    // Negative extents mirror the picture.
    const bool mirrorX = (dest.width() < 0) != (source.width() < 0);
    const bool mirrorY = (dest.height() < 0) != (source.height() < 0);
    dest = dest.normalized();
    source = source.normalized();
    // The source rectangle of a bottom-up device-independent bitmap counts rows from the bottom.
    if (dibits && bottomUp)
        source.moveTop(image.height() - source.top() - source.height());
    if (mirrorX || mirrorY) {
        image = image.mirrored(mirrorX, mirrorY);
        // After mirroring, the source moves to its reflected place: in a 100-pixel image, source
        // 10 to 30 becomes 70 to 90.
        if (mirrorX)
            source.moveLeft(image.width() - source.right());
        if (mirrorY)
            source.moveTop(image.height() - source.bottom());
    }
    // The source is clipped to the image, and an empty result draws nothing.
    source = source.intersected(QRectF(image.rect()));
    if (source.isEmpty() || dest.isEmpty())
        return true;
    const QTransform toTarget = LogicalToTarget();
    // Inside a path bitmaps draw nothing, and when Account refuses the target bounds the record is
    // skipped but still counts as read.
    if (inPath_ || !Account(toTarget.mapRect(dest)))
        return true;
    painter_->setTransform(toTarget);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, state_.smoothStretch);
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    // Other rops fall back to plain source-over painting.
    switch (rop) {
    case 0x00EE0086:
        composition = QPainter::RasterOp_SourceOrDestination;
        break;
    case 0x008800C6:
        composition = QPainter::RasterOp_SourceAndDestination;
        break;
    case 0x00660046:
        composition = QPainter::RasterOp_SourceXorDestination;
        break;
    case 0x00330008:
        composition = QPainter::RasterOp_NotSource;
        break;
    default:
        break;
    }
    painter_->setCompositionMode(composition);
    if (type == AlphaBlend)
        painter_->setOpacity(((blend >> 16) & 0xFF) / 255.0);
    painter_->drawImage(dest, image, source);
    // Opacity, composition and smoothing are reset so the next record starts from the defaults.
    painter_->setOpacity(1);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    ++drawn_;
    return true;
}

} // namespace slidecaster::formats
