// The hint balloon: a rounded body of 130 by 100 with a tail to the control it is about.
#include "app/HintBalloon.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace slidecaster {

HintBalloon::HintBalloon(const QString& text, QWidget* parent)
    : QWidget(parent)
    , text_(text)
{
    setAccessibleName(text);
    setAttribute(Qt::WA_TranslucentBackground);
    // The height adds kTail above the 100-pixel body to make room for the tail, so the widget is
    // 130 by 118.
    resize(130, 100 + kTail);
    QFont font("Arial", 16);
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    setFont(font);
    hide();
}

void HintBalloon::PointAt(QPoint target)
{
    // The tail's tip sits at x 24 of the balloon, so shifting left by 24 puts it on the target.
    // For example, a target at (200, 50) places the balloon at (176, 50).
    move(target.x() - 24, target.y());
    raise();
    show();
    QTimer::singleShot(10000, this, &QWidget::hide);
}

void HintBalloon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-pixel offsets keep the 1-pixel outline on pixel centres, and the body starts below the
    // tail.
    const QRectF body(0.5, kTail + 0.5, width() - 1.0, height() - kTail - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(body, 8, 8);
    QPainterPath tail;
    tail.moveTo(24, 0.5);
    // The tail's base reaches 2 pixels into the body, so the united path leaves no seam between
    // them.
    tail.lineTo(18, kTail + 2);
    tail.lineTo(40, kTail + 2);
    tail.closeSubpath();
    shape = shape.united(tail);
    painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawPath(shape);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(body.adjusted(8, 6, -8, -6), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

void HintBalloon::mousePressEvent(QMouseEvent*)
{
    hide();
}

} // namespace slidecaster
