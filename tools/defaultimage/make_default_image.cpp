// Draws the placeholder shown for a picture until its thumbnail is ready: a soft grey card with the
// outline of a landscape, as a 24-bit BMP.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-default-image OUT.bmp\n");
        return 1;
    }
    constexpr int kWidth = 320, kHeight = 240;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(236, 238, 241));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(190, 195, 203);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(218, 82), 20, 20); // the sun
    QPainterPath hills;
    hills.moveTo(70, 176);
    hills.lineTo(135, 104);
    hills.lineTo(178, 150);
    hills.lineTo(204, 126);
    hills.lineTo(250, 176);
    hills.closeSubpath();
    painter.drawPath(hills);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawRoundedRect(QRectF(58, 50, 204, 140), 10, 10);
    painter.end();

    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(out).path());
    if (!image.convertToFormat(QImage::Format_RGB888).save(out, "BMP")) {
        std::fprintf(stderr, "make-default-image: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
