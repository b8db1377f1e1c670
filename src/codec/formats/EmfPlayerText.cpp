// The EMF player's text: ExtTextOut records laid out with our fonts, glyph by glyph when spaced.
#include "codec/formats/EmfPlayer.h"
#include "codec/formats/EmfRecords.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace slidecaster::formats {

using namespace emf;

namespace {

constexpr double kReferenceFontPixels = 256; // glyph outlines are made at this size, then scaled

} // namespace

bool EmfPlayer::DrawTextRecord(std::span<const uint8_t> record, bool wide)
{
    const Fields f(record);
    if (record.size() < 60)
        return false;
    const QPointF reference = f.Point(36, false);
    const uint64_t chars = f.U32(44);
    const uint64_t offString = f.U32(48);
    const uint32_t options = f.U32(52);
    const bool hasRect = (options & 0x100) == 0; // ETO_NO_RECT leaves the rectangle out
    if (hasRect && record.size() < 76)
        return false;
    const QRectF rect = hasRect ? f.Box(56) : QRectF();
    const uint64_t offDx = f.U32(hasRect ? 72 : 56);
    const uint64_t dxStride = (options & 0x2000) ? 8 : 4; // ETO_PDY: a vertical offset too
    if (!f.Has(offString, chars * (wide ? 2 : 1)) || (offDx != 0 && !f.Has(offDx, chars * dxStride)))
        return false;
    budget_ -= static_cast<int64_t>(chars) * 256;
    const QTransform toTarget = LogicalToTarget();
    if ((options & 0x2) && hasRect && !inPath_) { // ETO_OPAQUE
        QPainterPath box;
        box.addRect(rect);
        const QPainterPath mapped = toTarget.map(box);
        if (Account(mapped.boundingRect())) {
            painter_->setTransform(QTransform());
            painter_->fillPath(mapped, state_.backgroundColor);
            ++drawn_;
        }
    }
    // Glyph indices name glyphs of the recording machine's font; they cannot be mapped to ours. Past a
    // generous number of characters (every glyph is laid out on its own) text is left out.
    if (chars == 0 || !fonts_ || (options & 0x10) || inPath_ || chars > textLeft_)
        return true;
    textLeft_ -= chars;
    // Single-byte text is taken as Latin-1, the Western code page's near twin.
    std::u16string utf16;
    utf16.reserve(chars);
    for (uint64_t i = 0; i < chars; ++i)
        utf16.push_back(wide ? static_cast<char16_t>(static_cast<uint16_t>(f.I16(offString + i * 2)))
                             : static_cast<char16_t>(record[offString + i]));
    const QString text = QString::fromStdU16String(utf16);

    const Font& logical = state_.font;
    QFont font(logical.face.isEmpty() ? QStringLiteral("Sans") : logical.face);
    font.setPixelSize(static_cast<int>(kReferenceFontPixels));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(logical.weight == 0 ? 400 : logical.weight, 100, 900)));
    font.setItalic(logical.italic);
    font.setUnderline(logical.underline);
    font.setStrikeOut(logical.strikeOut);
    const QFontMetricsF metrics(font);
    // A negative height is the em size; a positive one the cell (ascent plus descent).
    double em = 16 / std::max(PenScale(), 1e-9); // the default: 12 points on the target
    if (logical.height < 0)
        em = -static_cast<double>(logical.height);
    else if (logical.height > 0 && metrics.height() > 0)
        em = logical.height * kReferenceFontPixels / (metrics.ascent() + metrics.descent());
    const double scale = em / kReferenceFontPixels;

    QPainterPath glyphs;
    double advance = 0; // font units
    if (offDx != 0) {
        QPointF pen;
        for (uint64_t i = 0; i < chars; ++i) {
            glyphs.addText(pen, font, text.mid(static_cast<qsizetype>(i), 1));
            const double dx = f.I32(offDx + i * dxStride);
            const double dy = dxStride == 8 ? f.I32(offDx + i * dxStride + 4) : 0;
            pen += QPointF(dx / scale, -dy / scale);
        }
        advance = pen.x();
    } else {
        glyphs.addText(QPointF(), font, text);
        advance = metrics.horizontalAdvance(text);
    }
    const uint32_t align = state_.textAlign;
    double dx = 0, dy = 0;
    if ((align & 6) == 6)
        dx = -advance / 2;
    else if (align & 2)
        dx = -advance;
    if ((align & 24) == 24)
        dy = 0; // baseline
    else if (align & 8)
        dy = -metrics.descent();
    else
        dy = metrics.ascent();
    const bool updatePosition = align & 1;
    const QPointF origin = updatePosition ? state_.current : reference;
    // Glyphs stand upright even when the mapping turns the y axis up.
    const double flip = toTarget.m22() < 0 ? -1 : 1;
    QTransform local;
    local.translate(origin.x(), origin.y());
    local.scale(scale, scale * flip);
    local.rotate(-logical.escapement / 10.0);
    local.translate(dx, dy);
    const QTransform glyphToTarget = local * toTarget;
    if (updatePosition)
        state_.current = local.map(QPointF(advance - dx, -dy));

    QPainterPath background;
    if (state_.opaqueBackground)
        background.addRect(QRectF(0, -metrics.ascent(), advance, metrics.ascent() + metrics.descent()));
    const QRectF bounds = glyphToTarget.mapRect(glyphs.boundingRect().united(background.boundingRect()));
    if (!Account(bounds))
        return true;
    painter_->save();
    if ((options & 0x4) && hasRect) { // ETO_CLIPPED
        painter_->setTransform(toTarget);
        painter_->setClipRect(rect, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    painter_->setTransform(glyphToTarget);
    if (!background.isEmpty())
        painter_->fillPath(background, state_.backgroundColor);
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->fillPath(glyphs, state_.textColor);
    painter_->restore();
    ++drawn_;
    return true;
}

} // namespace slidecaster::formats
