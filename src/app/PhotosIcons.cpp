// Vector icons of the photos page: a few strokes on a 24-unit grid, painted at the size asked for.
#include "app/PhotosIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace slidecaster {
namespace {

// Draws a framed landscape: a hill line drawn 1 unit inside the frame's bottom corners, and a
// small sun of radius 1.3 in the upper right quarter.
void Picture(QPainter& p, QRectF frame)
{
    p.drawRect(frame);
    QPainterPath hills;
    hills.moveTo(frame.left() + 1, frame.bottom() - 1);
    hills.lineTo(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.7);
    hills.lineTo(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.55);
    hills.lineTo(frame.right() - 1, frame.bottom() - 1);
    p.drawPath(hills);
    p.drawEllipse(
        QPointF(frame.right() - frame.width() * 0.25, frame.top() + frame.height() * 0.28), 1.3, 1.3);
}

// One slide frame, with an L-shaped edge below and to its left suggesting a second slide behind
// it.
void Slides(QPainter& p)
{
    p.drawRect(QRectF(6, 4, 14, 11));
    p.drawLine(QPointF(4, 6), QPointF(4, 17));
    p.drawLine(QPointF(4, 17), QPointF(18, 17));
}

void Folder(QPainter& p)
{
    QPainterPath folder;
    folder.moveTo(3, 7);
    folder.lineTo(9, 7);
    folder.lineTo(11, 9);
    folder.lineTo(19, 9);
    folder.lineTo(19, 18);
    folder.lineTo(3, 18);
    folder.closeSubpath();
    p.drawPath(folder);
}

// Overlays a small mark centred at (18.5, 18.5) in the bottom-right corner, in its own colour and
// a thicker pen. save and restore keep the caller's pen.
void Badge(QPainter& p, const QString& kind, const QColor& colour)
{
    p.save();
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(18.5, 18.5);
    if (kind == "+") {
        p.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
        p.drawLine(c + QPointF(0, -3.5), c + QPointF(0, 3.5));
    } else if (kind == "x") {
        p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
        p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
    } else {
        // dir flips the arrow. For "up", the shaft runs from y 22.5 to 14.5 and the head sits at
        // 14.5. Any kind other than "+", "x" or "up" draws it pointing down.
        const double dir = kind == "up" ? -1 : 1;
        p.drawLine(c + QPointF(0, -4 * dir), c + QPointF(0, 4 * dir));
        p.drawLine(c + QPointF(0, 4 * dir), c + QPointF(-3, 1 * dir));
        p.drawLine(c + QPointF(0, 4 * dir), c + QPointF(3, 1 * dir));
    }
    p.restore();
}

// Draws a page with a curved arrow above it. Qt arc angles count counter-clockwise from three
// o'clock. The left turn sweeps from 20° over the top to 160°. The right turn starts at 160° and
// sweeps -140°, clockwise, to 20°. The arrowhead sits where the arc ends.
void Turn(QPainter& p, bool left, const QColor& accent)
{
    p.drawRect(QRectF(7, 9, 10, 12));
    p.save();
    p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath arc;
    const QRectF circle(5, 2, 14, 12);
    if (left) {
        arc.arcMoveTo(circle, 20);
        arc.arcTo(circle, 20, 140);
        p.drawPath(arc);
        const QPointF end = arc.currentPosition();
        p.drawLine(end, end + QPointF(3.5, 0.5));
        p.drawLine(end, end + QPointF(0.5, -3.5));
    } else {
        arc.arcMoveTo(circle, 160);
        arc.arcTo(circle, 160, -140);
        p.drawPath(arc);
        const QPointF end = arc.currentPosition();
        p.drawLine(end, end + QPointF(-3.5, 0.5));
        p.drawLine(end, end + QPointF(-0.5, -3.5));
    }
    p.restore();
}

// The glyphs are drawn in the 24-unit grid that GlyphEngine::paint scales to the target rectangle.
// Outlines use the ink colour, and badges use the fixed add, remove and move colours.
void Draw(QPainter& p, PhotosGlyph glyph, const QColor& ink)
{
    const QColor add(30, 150, 60), remove(200, 40, 40), move(40, 110, 210);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case PhotosGlyph::ImportFolder:
        Folder(p);
        Badge(p, "+", add);
        break;
    case PhotosGlyph::AddSlideshow:
        Slides(p);
        Badge(p, "+", add);
        break;
    case PhotosGlyph::DeleteSlideshow:
        Slides(p);
        Badge(p, "x", remove);
        break;
    case PhotosGlyph::SlideshowUp:
        Slides(p);
        Badge(p, "up", move);
        break;
    case PhotosGlyph::SlideshowDown:
        Slides(p);
        Badge(p, "down", move);
        break;
    case PhotosGlyph::AddPicture:
        Picture(p, QRectF(3, 4, 15, 12));
        Badge(p, "+", add);
        break;
    case PhotosGlyph::DeletePicture:
        Picture(p, QRectF(3, 4, 15, 12));
        Badge(p, "x", remove);
        break;
    case PhotosGlyph::PictureUp:
        Picture(p, QRectF(3, 4, 15, 12));
        Badge(p, "up", move);
        break;
    case PhotosGlyph::PictureDown:
        Picture(p, QRectF(3, 4, 15, 12));
        Badge(p, "down", move);
        break;
    case PhotosGlyph::Arrange:
        // Three lines of growing length, 4, 8 and 12 units, at y 6, 12 and 18, beside a downward
        // arrow.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(4, 6 + i * 6), QPointF(8 + i * 4, 6 + i * 6));
        p.setPen(QPen(move, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 4), QPointF(19, 20));
        p.drawLine(QPointF(19, 20), QPointF(16, 16.5));
        p.drawLine(QPointF(19, 20), QPointF(22, 16.5));
        break;
    case PhotosGlyph::RotateLeft:
        Turn(p, true, move);
        break;
    case PhotosGlyph::RotateRight:
        Turn(p, false, move);
        break;
    case PhotosGlyph::Edit: {
        Picture(p, QRectF(3, 4, 15, 12));
        p.setPen(QPen(QColor(220, 140, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 21), QPointF(21, 13));
        break;
    }
    case PhotosGlyph::ViewMode:
        // A 2 by 2 grid of 7-unit squares at a 9-unit pitch, covering x and y from 4 to 20.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                p.drawRect(QRectF(4 + column * 9, 4 + row * 9, 7, 7));
        break;
    case PhotosGlyph::FileNames:
        p.drawRect(QRectF(5, 3, 14, 10));
        p.drawLine(QPointF(5, 17), QPointF(19, 17));
        p.drawLine(QPointF(7, 20.5), QPointF(17, 20.5));
        break;
    }
}

class GlyphEngine final : public QIconEngine {
public:
    explicit GlyphEngine(PhotosGlyph glyph)
        : glyph_(glyph)
    {
    }
    // Maps the 24-unit grid onto `rect`. For example, a 48 by 48 rect scales everything by 2.
    // Disabled icons use the palette's disabled text colour and are drawn at 45% opacity.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor ink = QApplication::palette().color(QPalette::ButtonText);
        if (mode == QIcon::Disabled)
            ink = QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.45);
        Draw(*painter, glyph_, ink);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Allocates size * scale device pixels and marks the pixmap with that ratio. Painting then
    // happens in logical units. For example, 24 by 24 at scale 2.0 gives a 48 by 48 pixmap.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    // QIcon copies its engine through clone. The glyph is the engine's only state.
    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }

private:
    PhotosGlyph glyph_;
};

} // namespace

QIcon PhotosIcon(PhotosGlyph glyph)
{
    // QIcon takes ownership of the engine it is given.
    return QIcon(new GlyphEngine(glyph));
}

} // namespace slidecaster
