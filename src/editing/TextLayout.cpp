// Text overlay fonts and layout.
#include "editing/TextLayout.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

namespace slidecaster {

QFont OverlayFont(const TextStyle& style, float scale)
{
    QFont font(QString::fromStdString(style.face));
    // The sign of the height is dropped and the product truncated, with one pixel as the floor. A
    // height of -16 at scale 0.5 gives 8 pixels.
    const int pixels = static_cast<int>(static_cast<float>(std::abs(style.height)) * scale);
    font.setPixelSize(std::max(1, pixels));
    // A weight of zero or below means normal (400); any other value is clamped to 100..900, the
    // numeric scale QFont::Weight uses.
    const int weight = style.weight <= 0 ? 400 : std::clamp(style.weight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    // Hinting would snap glyphs to the pixel grid of each size and change where lines wrap.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

int MeasureSingleLine(const QString& text, const TextStyle& style)
{
    return QFontMetrics(OverlayFont(style)).horizontalAdvance(text);
}

QColor ColourFromReference(std::uint32_t colour)
{
    // Red is the lowest byte, green the next and blue the third; the top byte is ignored.
    // 0x0000FF00 gives pure green.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
        static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t ReferenceFromColour(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8)
        | (static_cast<std::uint32_t>(colour.blue()) << 16);
}

void DrawOverlayText(QPainter& painter, const QRect& box, const QString& text, const TextStyle& style,
    std::uint32_t colour, float xScale, float yScale)
{
    // save and restore keep this function's font, pen and render hint from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // The font follows only the vertical scale, while the box follows both scales. A horizontal
    // stretch therefore widens the wrap width but not the glyphs.
    painter.setFont(OverlayFont(style, yScale));
    painter.setPen(ColourFromReference(colour));
    const QRectF target(static_cast<qreal>(box.x()) * xScale, static_cast<qreal>(box.y()) * yScale,
        static_cast<qreal>(box.width()) * xScale, static_cast<qreal>(box.height()) * yScale);
    painter.drawText(target, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, text);
    painter.restore();
}

} // namespace slidecaster
