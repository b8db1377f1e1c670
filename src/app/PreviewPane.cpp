// A preview window that paints the last frame handed to it.
#include "app/PreviewPane.h"

#include <QPainter>
#include <cmath>

namespace slidecaster {

PreviewPane::PreviewPane(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers the whole rectangle in black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kMinimumSize);
}

void PreviewPane::SetIdlePicture(const QImage& picture)
{
    idle_ = picture;
    update();
}

void PreviewPane::SetIdleText(const QString& text)
{
    idleText_ = text;
    update();
}

// A frame of the aspect is fitted into the pane and scaled by the device pixel ratio; for example,
// a 400×200 pane at ratio 2 with aspect 4/3 fits 266.67×200, giving 533×400.
QSize PreviewPane::FramePixelSize(double aspect) const
{
    const qreal ratio = devicePixelRatioF();
    const QRectF target = TargetRect(size(), QSizeF(aspect * 1000.0, 1000.0));
    return QSize(static_cast<int>(std::lround(target.width() * ratio)),
        static_cast<int>(std::lround(target.height() * ratio)));
}

// Empty when either size is empty. For example, a 640×480 frame in a 400×400 pane becomes 400×300
// at (0, 50).
QRectF PreviewPane::TargetRect(QSize paneSize, QSizeF frameSize)
{
    if (frameSize.isEmpty() || paneSize.isEmpty())
        return {};
    const QSizeF fitted = frameSize.scaled(QSizeF(paneSize), Qt::KeepAspectRatio);
    return QRectF(
        QPointF((paneSize.width() - fitted.width()) / 2.0, (paneSize.height() - fitted.height()) / 2.0),
        fitted);
}

void PreviewPane::ShowFrame(const QImage& frame)
{
    frame_ = frame;
    update();
}

void PreviewPane::Clear()
{
    frame_ = QImage();
    update();
}

void PreviewPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // A received frame wins over the idle picture; Clear empties the frame, so the idle picture or
    // text returns.
    const QImage& shown = frame_.isNull() ? idle_ : frame_;
    if (shown.isNull()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, idleText_);
        return;
    }
    // A frame drawn at the pane's device size maps one to one; others are scaled smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(TargetRect(size(), QSizeF(shown.size())), shown);
}

} // namespace slidecaster
