// The project-size gauge: bright green over dark green, the sizes written across it.
#include "app/SizeGauge.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace slidecaster {

GaugeReading ReadGauge(float estimatedSizeMB)
{
    GaugeReading reading;
    // A NaN or infinite estimate reads as 0.
    const float mb = std::isfinite(estimatedSizeMB) ? estimatedSizeMB : 0.0f;
    // Clamped first, then truncated toward zero. For example, 123.9 gives 123, 5000 gives 4500,
    // and -3 gives 0.
    reading.value = static_cast<int>(std::clamp(mb, 0.0f, static_cast<float>(GaugeReading::kRange)));
    // The "used" figure is the clamped whole value, so an estimate of 5000.7 reads
    // "used:4500.00MB".
    reading.text = QString::asprintf("Total: %.2fMB used:%.2fMB ", static_cast<double>(GaugeReading::kRange),
        static_cast<double>(reading.value));
    return reading;
}

SizeGauge::SizeGauge(QWidget* parent)
    : QWidget(parent)
    , reading_(ReadGauge(0.0f))
{
    setAccessibleName("Project size");
    setAccessibleDescription(reading_.text);
    // Grows in width with the window but keeps its hinted height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SizeGauge::SetEstimate(float estimatedSizeMB)
{
    GaugeReading reading = ReadGauge(estimatedSizeMB);
    // An unchanged reading skips the accessibility update, the tooltip and the repaint.
    if (reading.value == reading_.value && reading.text == reading_.text)
        return;
    reading_ = std::move(reading);
    setAccessibleDescription(reading_.text);
    setToolTip(reading_.text);
    update();
}

QSize SizeGauge::sizeHint() const
{
    return { 650, 32 };
}

void SizeGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, QColor(0, 128, 0));
    // The width is widened to 64 bits before the multiplication. With a width of 650 and a value
    // of 2250, filled is 650 * 2250 / 4500 = 325 pixels.
    const int filled
        = static_cast<int>(static_cast<qint64>(area.width()) * reading_.value / GaugeReading::kRange);
    painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), QColor(0, 255, 0));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // The button-text colour over the dark part; over the bright fill black, which stays readable where
    // a dark palette's light text would vanish.
    painter.setClipRect(QRect(area.left() + filled, area.top(), area.width() - filled, area.height()));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter, reading_.text);
    // Second pass of the same text, clipped to the bright part only, so each letter gets the
    // colour of whatever lies behind it.
    painter.setClipRect(QRect(area.left(), area.top(), filled, area.height()));
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter, reading_.text);
}

} // namespace slidecaster
