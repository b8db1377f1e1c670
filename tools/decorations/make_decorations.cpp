// Draws the decoration pictures into <folder>/<category>/<name>.png: flat shapes on a transparent
// background, drawn without anti-aliasing so every pixel is either fully opaque or fully transparent,
// and never pure black, which the editor takes as transparent.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Every drawing below uses coordinates inside this 128-pixel square.
constexpr int kSide = 128;
const QColor kInk(48, 40, 36); // outlines: dark, but not the transparent black

using Drawing = std::function<void(QPainter&)>;

// The category becomes a subfolder and the name becomes the file stem.
struct Decoration {
    const char* category;
    const char* name;
    Drawing draw;
};

// Alternates outer and inner radius over 2 * points vertices, π / points apart, starting at -π/2,
// which is straight up because y grows downward; with 5 points that gives 10 vertices 36° apart,
// with the top one on the outer radius.
QPolygonF Star(QPointF centre, double outer, double inner, int points)
{
    QPolygonF star;
    for (int i = 0; i < points * 2; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -M_PI / 2 + i * M_PI / points;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return star;
}

// Two cubics run from the bottom tip at 0.95 of the height up to the notch at 0.28 and back again;
// their control points reach 0.1 of the width past each side and 0.05 of the height above the box,
// which rounds the lobes.
QPainterPath Heart(QRectF box)
{
    QPainterPath path;
    const double w = box.width(), h = box.height();
    path.moveTo(box.left() + w / 2, box.top() + h * 0.95);
    path.cubicTo(box.left() - w * 0.1, box.top() + h * 0.5, box.left() + w * 0.1, box.top() - h * 0.05,
        box.left() + w / 2, box.top() + h * 0.28);
    path.cubicTo(box.left() + w * 0.9, box.top() - h * 0.05, box.left() + w * 1.1, box.top() + h * 0.5,
        box.left() + w / 2, box.top() + h * 0.95);
    return path;
}

// Sets the ink pen with round caps and joins plus the fill brush; every later shape uses them
// until they are set again. The pen straddles each edge, so half its width falls outside the
// shape.
void Outlined(QPainter& painter, QColor fill, int width = 4)
{
    painter.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
}

// Drawn in this order; inside each lambda, later shapes paint over earlier ones, so call order is
// the layering.
const Decoration kDecorations[] = {
    { "Animal", "cat",
        [](QPainter& p) {
            // The ears come before the head, so the head hides their lower corners.
            Outlined(p, QColor(240, 160, 60));
            p.drawPolygon(QPolygonF({ QPointF(22, 58), QPointF(30, 12), QPointF(56, 40) }));
            p.drawPolygon(QPolygonF({ QPointF(106, 58), QPointF(98, 12), QPointF(72, 40) }));
            p.drawEllipse(QRectF(18, 30, 92, 84));
            Outlined(p, QColor(120, 200, 90), 2);
            p.drawEllipse(QRectF(40, 58, 14, 18));
            p.drawEllipse(QRectF(74, 58, 14, 18));
            Outlined(p, QColor(250, 130, 150), 2);
            p.drawPolygon(QPolygonF({ QPointF(58, 84), QPointF(70, 84), QPointF(64, 92) }));
            p.setPen(QPen(kInk, 2));
            // For dy = -4 the left whisker runs from (52,88) to (20,80); for dy = 4 it runs from
            // (52,96) to (20,96), so the two whiskers spread apart.
            for (int dy : { -4, 4 }) {
                p.drawLine(QPointF(52, 92 + dy), QPointF(20, 88 + 2 * dy));
                p.drawLine(QPointF(76, 92 + dy), QPointF(108, 88 + 2 * dy));
            }
        } },
    { "Animal", "fish",
        [](QPainter& p) {
            Outlined(p, QColor(80, 160, 240));
            // The tail is drawn first; the body reaches x 100 and covers the tail's inner point at
            // x 86.
            p.drawPolygon(QPolygonF({ QPointF(86, 64), QPointF(122, 34), QPointF(122, 94) }));
            p.drawEllipse(QRectF(8, 34, 92, 60));
            Outlined(p, QColor(255, 255, 250), 2);
            p.drawEllipse(QRectF(24, 50, 16, 16));
            // The pupil sits inside the white eye drawn just before it.
            Outlined(p, QColor(70, 70, 90), 1);
            p.drawEllipse(QRectF(29, 55, 7, 7));
        } },
    { "Animal", "ladybird",
        [](QPainter& p) {
            // The head comes first; the body starts at y 30 and covers the lower part of the head,
            // which spans y 10 to 44.
            Outlined(p, QColor(70, 60, 60));
            p.drawEllipse(QRectF(44, 10, 40, 34));
            Outlined(p, QColor(220, 40, 40));
            p.drawEllipse(QRectF(16, 30, 96, 90));
            p.setPen(QPen(kInk, 3));
            p.drawLine(QPointF(64, 32), QPointF(64, 118));
            // With no pen, the spots are plain discs of radius 8 with no outline.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 50, 50));
            for (QPointF c : { QPointF(40, 60), QPointF(88, 60), QPointF(36, 92), QPointF(92, 92),
                     QPointF(52, 106), QPointF(76, 106) })
                p.drawEllipse(c, 8, 8);
        } },
    { "Dress", "bowtie",
        [](QPainter& p) {
            Outlined(p, QColor(200, 30, 90));
            // The two triangles meet at (64,56), and the knot drawn next covers that point.
            p.drawPolygon(QPolygonF({ QPointF(8, 30), QPointF(64, 56), QPointF(8, 98) }));
            p.drawPolygon(QPolygonF({ QPointF(120, 30), QPointF(64, 56), QPointF(120, 98) }));
            Outlined(p, QColor(240, 80, 130));
            p.drawRoundedRect(QRectF(50, 44, 28, 36), 6, 6);
        } },
    { "Dress", "crown",
        [](QPainter& p) {
            Outlined(p, QColor(250, 200, 40));
            // Base corners at y 104, three peaks at y 30, 20 and 30, and valleys at y 66.
            p.drawPolygon(QPolygonF({ QPointF(10, 104), QPointF(14, 30), QPointF(40, 66), QPointF(64, 20),
                QPointF(88, 66), QPointF(114, 30), QPointF(118, 104) }));
            Outlined(p, QColor(60, 120, 230), 2);
            p.drawEllipse(QPointF(64, 84), 10, 10);
            Outlined(p, QColor(220, 40, 60), 2);
            p.drawEllipse(QPointF(32, 88), 7, 7);
            p.drawEllipse(QPointF(96, 88), 7, 7);
        } },
    { "Dress", "tophat",
        [](QPainter& p) {
            Outlined(p, QColor(70, 60, 80));
            // Crown, then brim, then band, each painted over the last.
            p.drawRect(QRectF(30, 12, 68, 84));
            p.drawRoundedRect(QRectF(6, 90, 116, 20), 8, 8);
            Outlined(p, QColor(200, 40, 50), 2);
            p.drawRect(QRectF(30, 72, 68, 14));
        } },
    { "Face", "glasses",
        [](QPainter& p) {
            Outlined(p, QColor(90, 180, 230));
            p.drawEllipse(QRectF(6, 38, 50, 44));
            p.drawEllipse(QRectF(72, 38, 50, 44));
            p.setPen(QPen(kInk, 6));
            p.drawLine(QPointF(56, 56), QPointF(72, 56));
        } },
    { "Face", "moustache",
        [](QPainter& p) {
            Outlined(p, QColor(110, 70, 40));
            // Four cubics run from the centre (64,52) to the right tip (122,70), back to (64,70),
            // out to the left tip (6,70) and back to the start; the two halves mirror each other
            // about x 64.
            QPainterPath path;
            path.moveTo(64, 52);
            path.cubicTo(80, 36, 110, 42, 122, 70);
            path.cubicTo(104, 62, 90, 80, 64, 70);
            path.cubicTo(38, 80, 24, 62, 6, 70);
            path.cubicTo(18, 42, 48, 36, 64, 52);
            p.drawPath(path);
        } },
    { "Face", "smiley",
        [](QPainter& p) {
            Outlined(p, QColor(255, 220, 60));
            p.drawEllipse(QRectF(8, 8, 112, 112));
            // The eyes keep the ink outline set by Outlined and only change the fill.
            p.setBrush(QColor(60, 50, 40));
            p.drawEllipse(QRectF(38, 40, 14, 20));
            p.drawEllipse(QRectF(76, 40, 14, 20));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
            // Qt arc angles are in sixteenths of a degree, counter-clockwise from 3 o'clock;
            // starting at -20° and sweeping -140° runs clockwise under the centre to -160°, which
            // makes the smile.
            p.drawArc(QRectF(32, 44, 64, 50), -20 * 16, -140 * 16);
        } },
    { "Mark", "check",
        [](QPainter& p) {
            Outlined(p, QColor(60, 190, 80));
            // Six vertices trace the outline of a thick tick, with its short arm on the left.
            p.drawPolygon(QPolygonF({ QPointF(8, 66), QPointF(28, 46), QPointF(50, 70), QPointF(102, 14),
                QPointF(122, 34), QPointF(50, 112) }));
        } },
    { "Mark", "heart",
        [](QPainter& p) {
            Outlined(p, QColor(230, 40, 70));
            p.drawPath(Heart(QRectF(8, 14, 112, 104)));
        } },
    { "Mark", "star",
        [](QPainter& p) {
            Outlined(p, QColor(255, 210, 40));
            // Centred at y 68 so the top point lands at y 10 and the two lower points near y 115.
            p.drawPolygon(Star(QPointF(64, 68), 58, 24, 5));
        } },
    { "Other", "balloon",
        [](QPainter& p) {
            // The string is drawn first, so the balloon, whose bottom is at y 96, covers its top
            // end.
            p.setPen(QPen(kInk, 2));
            p.drawLine(QPointF(64, 96), QPointF(70, 124));
            Outlined(p, QColor(240, 60, 60));
            p.drawEllipse(QRectF(26, 6, 76, 90));
            // A small pale highlight, drawn last so it sits on top of the balloon.
            Outlined(p, QColor(250, 150, 150), 1);
            p.drawEllipse(QRectF(42, 20, 14, 22));
        } },
    { "Other", "flower",
        [](QPainter& p) {
            Outlined(p, QColor(250, 140, 200), 3);
            // Six petals of radius 22 sit 60° apart on a circle of radius 34; the centre disc
            // drawn after them hides their inner ends.
            for (int i = 0; i < 6; ++i) {
                const double a = i * M_PI / 3;
                p.drawEllipse(QPointF(64 + 34 * std::cos(a), 64 + 34 * std::sin(a)), 22, 22);
            }
            Outlined(p, QColor(250, 210, 50), 3);
            p.drawEllipse(QPointF(64, 64), 22, 22);
        } },
    { "Other", "sun",
        [](QPainter& p) {
            Outlined(p, QColor(255, 170, 30), 3);
            // A 12-point star with radii 62 and 40 forms the rays; the disc of radius 34 drawn
            // over it covers the middle.
            p.drawPolygon(Star(QPointF(64, 64), 62, 40, 12));
            Outlined(p, QColor(255, 225, 70), 3);
            p.drawEllipse(QPointF(64, 64), 34, 34);
        } },
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-decorations FOLDER\n");
        return 1;
    }
    // The output folder is taken in the local 8-bit encoding.
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const Decoration& decoration : kDecorations) {
        // mkpath also creates the root and any missing parents; the first failure stops the run,
        // and pictures already written stay on disk.
        if (!root.mkpath(decoration.category)) {
            std::fprintf(stderr, "cannot create %s\n", decoration.category);
            return 1;
        }
        // Each picture starts fully transparent, so only drawn pixels become opaque.
        QImage image(kSide, kSide, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, false);
            decoration.draw(painter);
        }
        // Gives paths such as <folder>/Animal/cat.png.
        const QString file = root.filePath(QString("%1/%2.png").arg(decoration.category, decoration.name));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
