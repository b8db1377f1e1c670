// Digits drawn in cells of their own, like a clock's display; the same dark face in any palette.
#include "app/TimeCounter.h"

#include <QPainter>

namespace slidecaster {
namespace {

// Large cells hold the four hour and minute digits and small cells the two seconds digits; all
// sizes are in pixels.
constexpr QSize kLarge(24, 34);
constexpr QSize kSmall(12, 17);
// Horizontal room given to each colon's pair of dots, on top of the one-pixel gap after every
// digit.
constexpr int kSeparator = 8;

void DrawDigit(QPainter& painter, const QRect& cell, QChar digit)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 24));
    painter.drawRoundedRect(cell, 3, 3);
    QFont font("Liberation Mono");
    font.setBold(true);
    // The glyph fills four fifths of the cell height: 34 * 4 / 5 gives 27 px in a large cell, and
    // 17 * 4 / 5 gives 13 px in a small one.
    font.setPixelSize(cell.height() * 4 / 5);
    painter.setFont(font);
    painter.setPen(QColor(110, 230, 110));
    painter.drawText(cell, Qt::AlignCenter, QString(digit));
}

} // namespace

TimeCounter::TimeCounter(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName("Remaining time");
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SetText("00:00:00");
}

void TimeCounter::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleDescription(text_);
    setToolTip("Time left: " + text_);
    update();
}

void TimeCounter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Colons are dropped, then the text is padded or cut to exactly six characters, so digits[i]
    // is valid for every i below 6: "1:2" becomes "12" and then "120000".
    const QString digits = QString(text_).remove(':').leftJustified(6, '0', true);
    // The strip is 4 * 24 + 2 * 12 + 2 * 8 + 6 one-pixel gaps = 142 px wide and centred; at the
    // 152 px size hint, 5 px are left on each side.
    int x = (width() - (4 * kLarge.width() + 2 * kSmall.width() + 2 * kSeparator + 6)) / 2;
    const int top = (height() - kLarge.height()) / 2;
    for (int i = 0; i < 6; ++i) {
        const bool large = i < 4;
        const QSize size = large ? kLarge : kSmall;
        // Small cells share the large cells' bottom edge, so they start 34 - 17 = 17 px below the
        // top.
        const int y = large ? top : top + kLarge.height() - kSmall.height();
        DrawDigit(painter, QRect(QPoint(x, y), size), digits[i]);
        x += size.width() + 1;
        if (i == 1 || i == 3) {
            // The colon between the pairs.
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette().color(QPalette::WindowText));
            // Centres the 4 px dot in the 8 px separator that follows the gap after the second and
            // fourth digits.
            const int cx = x + kSeparator / 2 - 2;
            painter.drawEllipse(QRect(cx, top + kLarge.height() / 3 - 2, 4, 4));
            painter.drawEllipse(QRect(cx, top + kLarge.height() * 2 / 3 - 2, 4, 4));
            x += kSeparator;
        }
    }
}

} // namespace slidecaster
