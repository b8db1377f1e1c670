// Each transition kind as a small picture of its idea: the outgoing picture in slate blue, the incoming
// one in orange.
#include "app/TimelineIcons.h"

#include "app/TransitionIcons.h"
#include "model/TransitionKind.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace slidecaster {
namespace {

const QColor kOutgoing(112, 142, 186);
const QColor kIncoming(242, 160, 58);

// The first vertex lies straight above the centre because the angle starts at -π/2 and screen y
// grows downward. The other vertices follow clockwise at steps of 2π/`sides`.
QPolygonF RegularPolygon(QPointF centre, qreal radius, int sides)
{
    QPolygonF polygon;
    for (int i = 0; i < sides; ++i) {
        const qreal angle = -M_PI / 2 + 2 * M_PI * i / sides;
        polygon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}

// Draws the incoming picture's share of `r` for `kind` over the outgoing picture.
void DrawKind(QPainter& p, TransitionKind kind, const QRectF& r)
{
    const QPointF c = r.center();
    const qreal w = r.width(), h = r.height();
    // Shapes get no outline and default to the incoming colour. Cases that change the pen or brush
    // leave them changed; the caller's save and restore undo this.
    p.setPen(Qt::NoPen);
    p.setBrush(kIncoming);
    switch (kind) {
    case TransitionKind::Alpha: {
        // The whole frame fades from outgoing on the left to incoming on the right.
        QLinearGradient fade(r.topLeft(), r.topRight());
        fade.setColorAt(0, kOutgoing);
        fade.setColorAt(1, kIncoming);
        p.fillRect(r, fade);
        break;
    }
    case TransitionKind::Accordion: {
        // Bar i is step*i/2 wide, and the next bar starts step*i further on, so bars and gaps
        // widen to the right. With w 40 the bars start at offsets 0, 2.5, 7.5, 15, 25 and 37.5,
        // and the clip trims the last, 7.5-wide one.
        qreal x = r.left(), step = w / 16;
        for (int i = 1; x < r.right(); ++i) {
            p.drawRect(QRectF(x, r.top(), step * i / 2, h));
            x += step * i;
        }
        break;
    }
    case TransitionKind::Blinds:
        // There are five stripes, each half of its w/5 period.
        for (int i = 0; i < 5; ++i)
            p.drawRect(QRectF(r.left() + i * w / 5, r.top(), w / 10, h));
        break;
    case TransitionKind::Circle:
        p.drawEllipse(c, h * 0.36, h * 0.36);
        break;
    case TransitionKind::Clock:
        // Angles are in sixteenths of a degree. The pie starts at twelve o'clock and spans 130
        // degrees clockwise, and its 1.4h square overhangs the frame, so the clip trims it.
        p.drawPie(QRectF(c.x() - h * 0.7, c.y() - h * 0.7, h * 1.4, h * 1.4), 90 * 16, -130 * 16);
        break;
    case TransitionKind::CubeFly: {
        const QPolygonF front { { r.left() + w * 0.18, r.top() + h * 0.3 }, { c.x(), r.top() + h * 0.3 },
            { c.x(), r.bottom() - h * 0.1 }, { r.left() + w * 0.18, r.bottom() - h * 0.1 } };
        const QPolygonF side { { c.x(), r.top() + h * 0.3 }, { r.right() - w * 0.1, r.top() + h * 0.1 },
            { r.right() - w * 0.1, r.bottom() - h * 0.3 }, { c.x(), r.bottom() - h * 0.1 } };
        p.drawPolygon(front);
        // The side face is a darker shade of the incoming colour, so the two faces read as a
        // solid.
        p.setBrush(kIncoming.darker(130));
        p.drawPolygon(side);
        break;
    }
    case TransitionKind::DiagonalSweep:
        p.drawPolygon(QPolygonF { r.topLeft(), { r.left() + w * 0.7, r.top() },
            { r.left() + w * 0.3, r.bottom() }, r.bottomLeft() });
        break;
    case TransitionKind::Door:
        // The incoming colour fills everything first; then two outgoing trapezoids at the edges
        // are the door leaves.
        p.drawRect(r);
        p.setBrush(kOutgoing);
        p.drawPolygon(QPolygonF { r.topLeft(), { r.left() + w * 0.3, r.top() + h * 0.15 },
            { r.left() + w * 0.3, r.bottom() - h * 0.15 }, r.bottomLeft() });
        p.drawPolygon(QPolygonF { r.topRight(), { r.right() - w * 0.3, r.top() + h * 0.15 },
            { r.right() - w * 0.3, r.bottom() - h * 0.15 }, r.bottomRight() });
        break;
    case TransitionKind::Flip:
        p.drawRect(QRectF(c.x() - w * 0.12, r.top() + h * 0.08, w * 0.24, h * 0.84));
        break;
    case TransitionKind::Fly:
        p.drawRect(QRectF(c.x() - w * 0.2, c.y() - h * 0.2, w * 0.4, h * 0.4));
        break;
    case TransitionKind::Polygon:
        p.drawPolygon(RegularPolygon(c, h * 0.42, 7));
        break;
    case TransitionKind::RotateIn: {
        // The transform is saved and restored so that the rotation about the centre affects only
        // this rectangle.
        p.save();
        p.translate(c);
        p.rotate(-25);
        p.drawRect(QRectF(-w * 0.3, -h * 0.3, w * 0.6, h * 0.6));
        p.restore();
        break;
    }
    case TransitionKind::Shutter:
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(r.left(), r.top() + i * h / 3 + h / 12, w, h / 6));
        break;
    case TransitionKind::Spin: {
        p.save();
        p.translate(c);
        p.rotate(45);
        p.drawRect(QRectF(-h * 0.25, -h * 0.25, h * 0.5, h * 0.5));
        p.restore();
        // After the square, a thick unfilled arc is drawn around it; it covers 120 degrees
        // anticlockwise from the 2 o'clock position.
        p.setPen(QPen(kIncoming, h * 0.06));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - h * 0.45, c.y() - h * 0.45, h * 0.9, h * 0.9), 30 * 16, 120 * 16);
        break;
    }
    case TransitionKind::Sweep: {
        // The gradient runs horizontally from 0.45w to 0.7w. Left of it the pad is incoming and
        // right of it outgoing, which gives a soft vertical edge.
        QLinearGradient edge(QPointF(r.left() + w * 0.45, 0), QPointF(r.left() + w * 0.7, 0));
        edge.setColorAt(0, kIncoming);
        edge.setColorAt(1, kOutgoing);
        p.fillRect(r, edge);
        break;
    }
    case TransitionKind::Twist:
        p.drawPolygon(QPolygonF { { r.left(), r.top() }, { c.x(), r.top() + h * 0.25 },
            { c.x(), r.bottom() - h * 0.25 }, { r.left(), r.bottom() } });
        p.drawPolygon(QPolygonF { { c.x(), r.top() + h * 0.25 }, { r.right(), r.top() + h * 0.45 },
            { r.right(), r.bottom() - h * 0.45 }, { c.x(), r.bottom() - h * 0.25 } });
        break;
    case TransitionKind::Wipe:
        p.drawRect(QRectF(r.left(), r.top(), w * 0.55, h));
        // A white arrowhead right of the incoming band points in the wipe's direction.
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF { { r.left() + w * 0.62, c.y() - h * 0.16 }, { r.left() + w * 0.78, c.y() },
            { r.left() + w * 0.62, c.y() + h * 0.16 } });
        break;
    case TransitionKind::Zoom:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kIncoming, h * 0.08));
        // These are two concentric outlines with half-extents of 0.15 and 0.3 of the frame.
        for (const qreal f : { 0.15, 0.3 })
            p.drawRect(QRectF(c.x() - w * f, c.y() - h * f, 2 * w * f, 2 * h * f));
        break;
    case TransitionKind::Random: {
        QFont font("Arial");
        font.setPixelSize(qRound(h * 0.8));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, "?");
        break;
    }
    }
}

} // namespace

QImage TransitionIconImage(int kind, QSize size, qreal devicePixelRatio)
{
    // The ratio is clamped to at least 1, so a zero or negative ratio cannot shrink the image.
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatio);
    // The icons the build renders from the transitions themselves; the drawn ones stand in for Random
    // and for a program folder without them.
    const QIcon rendered = TransitionIcon(kind);
    // An available rendered icon is used as it is; DrawKind only runs without one.
    if (!rendered.isNull()) {
        QImage image = rendered.pixmap(size, ratio).toImage();
        image.setDevicePixelRatio(ratio);
        return image;
    }
    // The buffer has size times ratio physical pixels, and the painter draws in logical units. For
    // example, 40x30 at ratio 2 is an 80x60 image drawn as 40x30.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased border on pixel centres, so it stays
    // sharp.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(frame, kOutgoing);
    // A kind outside 0..kTransitionKindCount-1 gets only the outgoing fill and the border.
    if (kind >= 0 && kind < kTransitionKindCount) {
        // The clip keeps shapes that overhang, such as Clock's pie, inside the frame. Restore
        // drops the pen, brush and font that DrawKind leaves set.
        painter.save();
        painter.setClipRect(frame);
        DrawKind(painter, static_cast<TransitionKind>(kind), frame);
        painter.restore();
    }
    // The border is drawn last so that it sits on top of every kind's shapes.
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    return image;
}

} // namespace slidecaster
