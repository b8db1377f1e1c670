// Draws the photo-like sample pictures of the program folder, and a fine-line test chart for review.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>

namespace {

// Grain makes the pictures compress and scale like photographs rather than flat drawings.
void AddGrain(QImage& image, int strength, quint32 seed)
{
    // Each picture gets its own fixed seed from main, so every run gives identical grain.
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        // Treating the line as QRgb needs a 32-bit-per-pixel format, which Canvas guarantees with
        // Format_RGB32.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The offset is uniform in [-strength, strength]; with strength 6, bounded(13) gives
            // 0..12, minus 6.
            const int d = static_cast<int>(random.bounded(2 * strength + 1)) - strength;
            const QRgb p = line[x];
            // The same offset on all three channels changes brightness, not hue, and each channel
            // is clamped to 0..255.
            line[x] = qRgb(
                qBound(0, qRed(p) + d, 255), qBound(0, qGreen(p) + d, 255), qBound(0, qBlue(p) + d, 255));
        }
    }
}

QImage Canvas(int w, int h)
{
    // Every picture starts here, so each has the format AddGrain needs and black wherever nothing
    // is painted.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage Sunset()
{
    QImage image = Canvas(1600, 1200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 700);
    sky.setColorAt(0, QColor(60, 30, 110));
    sky.setColorAt(0.6, QColor(240, 110, 60));
    sky.setColorAt(1, QColor(255, 200, 90));
    p.fillRect(0, 0, 1600, 700, sky);
    // The sun's glow fades to transparent at its 150 px radius. The sea is filled afterwards, so
    // the lower part of the disc below y 700 is hidden and the sun sits on the horizon.
    QRadialGradient sun(1050, 640, 150);
    sun.setColorAt(0, QColor(255, 250, 210));
    sun.setColorAt(0.5, QColor(255, 220, 120));
    sun.setColorAt(1, QColor(255, 200, 90, 0));
    p.fillRect(850, 440, 400, 400, sun);
    QLinearGradient sea(0, 700, 0, 1200);
    sea.setColorAt(0, QColor(40, 60, 110));
    sea.setColorAt(1, QColor(10, 20, 50));
    p.fillRect(0, 700, 1600, 500, sea);
    // 160 rows, 3 px apart, from y 705 to 1182. The glitter's half-width grows from 40 to 358 px
    // while its alpha falls from 160 to 1. Wave lines tilt by -2 to 2 px.
    for (int i = 0; i < 160; ++i) { // glitter and waves
        const int y = 705 + i * 3;
        p.setPen(QPen(QColor(255, 190, 110, 160 - i), 1.5));
        const int half = 40 + i * 2;
        p.drawLine(1050 - half, y, 1050 + half, y + (i % 3));
        p.setPen(QPen(QColor(90, 110, 170, 90), 1));
        p.drawLine(0, y + 1, 1600, y + 1 + (i % 5) - 2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 15, 25));
    // The ellipse reaches y 1300, so only its top shows, as a dark mound at the lower left.
    p.drawEllipse(QPointF(250, 1180), 420, 120);
    return image;
}

QImage Hills()
{
    QImage image = Canvas(1600, 1200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 650);
    sky.setColorAt(0, QColor(40, 110, 220));
    sky.setColorAt(1, QColor(170, 215, 250));
    // The gradient stops at 650 and pads its last colour below that; the hills cover that part.
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    // Each cloud is five overlapping ellipses stepped 45·s apart and alternately raised 20·s and
    // lowered 10·s, with s scaling the whole cloud.
    for (const auto& [x, y, s] : { std::tuple { 250, 180, 1.0 }, { 700, 120, 1.4 }, { 1250, 220, 0.9 } }) {
        for (int k = 0; k < 5; ++k)
            p.drawEllipse(QPointF(x + k * 45 * s, y + ((k % 2) ? -20 : 10) * s), 80 * s, 50 * s);
    }
    const QColor greens[] = { QColor(70, 140, 50), QColor(50, 120, 40), QColor(35, 95, 30) };
    // Layers are painted back to front, each lower by 150 px and darker. Layer 0 starts at y 620 +
    // 70·sin(0) = 620.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        hill.moveTo(0, 1200);
        for (int x = 0; x <= 1600; x += 20)
            hill.lineTo(x, 620 + layer * 150 + 70 * std::sin(x / (180.0 + layer * 60) + layer * 2.0));
        hill.lineTo(1600, 1200);
        p.setBrush(greens[layer]);
        p.drawPath(hill);
    }
    // A red house with a dark roof, and rows of a vineyard for fine texture.
    p.setBrush(QColor(190, 40, 35));
    p.drawRect(980, 640, 180, 130);
    p.setBrush(QColor(70, 40, 30));
    p.drawPolygon(QPolygonF({ QPointF(960, 645), QPointF(1070, 560), QPointF(1180, 645) }));
    p.setPen(QPen(QColor(30, 70, 25), 2));
    // The lines run from a bottom spread of x 100..808 up to a narrower top spread of 500..854, so
    // the rows converge like a field seen in perspective.
    for (int i = 0; i < 60; ++i)
        p.drawLine(100 + i * 12, 1200, 500 + i * 6, 960);
    return image;
}

QImage City()
{
    QImage image = Canvas(1600, 1200);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 1200);
    sky.setColorAt(0, QColor(5, 10, 40));
    sky.setColorAt(1, QColor(40, 30, 90));
    p.fillRect(image.rect(), sky);
    // Fixed seed: the layout depends on the order of every bounded() call, so adding or moving a
    // draw changes everything after it.
    QRandomGenerator random(7);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 120; ++i) {
        p.setBrush(QColor(255, 255, 230, 100 + static_cast<int>(random.bounded(150))));
        p.drawEllipse(QPointF(random.bounded(1600), random.bounded(500)), 1.5, 1.5);
    }
    int x = 0;
    // Buildings are 90..199 px wide and 300..899 px tall; the last one may pass x 1600 and is
    // clipped.
    while (x < 1600) {
        const int w = 90 + static_cast<int>(random.bounded(110));
        const int h = 300 + static_cast<int>(random.bounded(600));
        const int top = 1200 - h;
        p.setBrush(QColor(20 + static_cast<int>(random.bounded(25)), 20, 35));
        // Drawing w - 6 leaves a 6 px gap before the next building.
        p.drawRect(x, top, w - 6, h);
        for (int wy = top + 14; wy < 1190; wy += 22)
            for (int wx = x + 8; wx < x + w - 18; wx += 16)
                if (random.bounded(3) != 0) {
                    p.setBrush(QColor(255, 210 + static_cast<int>(random.bounded(40)), 120));
                    p.drawRect(wx, wy, 8, 11);
                }
        x += w;
    }
    return image;
}

QImage Flower() // portrait
{
    QImage image = Canvas(1200, 1600);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient bokeh(600, 800, 900);
    bokeh.setColorAt(0, QColor(120, 170, 80));
    bokeh.setColorAt(1, QColor(20, 60, 25));
    p.fillRect(image.rect(), bokeh);
    QRandomGenerator random(3);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(200, 230, 150, 40));
        p.drawEllipse(QPointF(random.bounded(1200), random.bounded(1600)), 60, 60);
    }
    // The stem is drawn before the petals, so its top is hidden under them.
    p.setPen(QPen(QColor(40, 100, 30), 18));
    p.drawLine(600, 800, 640, 1600);
    p.setPen(Qt::NoPen);
    // 14 petals, each rotated 360/14 ≈ 25.7° about the flower centre; save and restore keep the
    // rotations from adding up.
    for (int k = 0; k < 14; ++k) {
        p.save();
        p.translate(600, 700);
        p.rotate(k * 360.0 / 14);
        // The gradient is in rotated coordinates, so every petal runs from yellow at the centre to
        // pink at its tip. Each ellipse spans y -20 to -360.
        QLinearGradient petal(0, 0, 0, -330);
        petal.setColorAt(0, QColor(250, 240, 120));
        petal.setColorAt(1, QColor(230, 60, 120));
        p.setBrush(petal);
        p.drawEllipse(QPointF(0, -190), 70, 170);
        p.restore();
    }
    // Painted last, so the disc covers the petal bases.
    p.setBrush(QColor(120, 70, 20));
    p.drawEllipse(QPointF(600, 700), 95, 95);
    return image;
}

QImage Mountains()
{
    QImage image = Canvas(1600, 1200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(120, 160, 210));
    sky.setColorAt(1, QColor(225, 235, 245));
    p.fillRect(image.rect(), sky);
    QPainterPath ridge;
    ridge.moveTo(0, 650);
    // Indices 1, 3 and 5 are the high peaks (y 250, 180 and 260), which are the ones that get the
    // snow caps below.
    const double peaks[][2] = { { 0, 520 }, { 260, 250 }, { 480, 470 }, { 760, 180 }, { 1050, 430 },
        { 1300, 260 }, { 1600, 480 } };
    for (const auto& peak : peaks)
        ridge.lineTo(peak[0], peak[1]);
    ridge.lineTo(1600, 650);
    ridge.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 95, 110));
    p.drawPath(ridge);
    p.setBrush(QColor(250, 250, 255));
    // Each cap is 140 px wide and reaches 90 px below its peak.
    for (int i = 1; i < 6; i += 2)
        p.drawPolygon(QPolygonF({ QPointF(peaks[i][0] - 70, peaks[i][1] + 90),
            QPointF(peaks[i][0], peaks[i][1]), QPointF(peaks[i][0] + 70, peaks[i][1] + 90) }));
    // The lake mirrors the ridge, darker.
    p.fillRect(0, 650, 1600, 550, QColor(30, 70, 100));
    p.save();
    // Translating by 1300 and flipping maps y to 1300 - y. The ridge baseline at 650 stays at 650,
    // and the peak at 180 lands at 1120, so the reflection meets the shore.
    p.translate(0, 1300);
    p.scale(1, -1);
    // At 35 % over the lake colour, the reflection comes out darker than the ridge.
    p.setOpacity(0.35);
    p.setBrush(QColor(90, 95, 110));
    p.drawPath(ridge);
    p.restore();
    p.setPen(QPen(QColor(200, 220, 240, 70), 1));
    for (int y = 660; y < 1200; y += 7)
        p.drawLine(0, y, 1600, y);
    return image;
}

QImage Beach()
{
    QImage image = Canvas(1600, 1200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 500);
    sky.setColorAt(0, QColor(0, 150, 230));
    sky.setColorAt(1, QColor(150, 220, 250));
    p.fillRect(0, 0, 1600, 500, sky);
    // The bands are sky 0–500, sea 500–750 and sand 750–1200.
    p.fillRect(0, 500, 1600, 250, QColor(0, 170, 180));
    p.fillRect(0, 750, 1600, 450, QColor(235, 210, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 245, 180));
    p.drawEllipse(QPointF(250, 140), 70, 70);
    // A parasol on the left, so the picture has an obvious up and left.
    p.setBrush(QColor(220, 30, 40));
    // drawPie angles are in sixteenths of a degree, so 0 to 180 × 16 is the upper half of the
    // ellipse: a dome centred at (400, 730), where the pole starts.
    p.drawPie(QRectF(200, 600, 400, 260), 0, 180 * 16);
    p.setPen(QPen(QColor(80, 60, 40), 10));
    p.drawLine(400, 730, 400, 1050);
    return image;
}

// Orientation 6: the stored pixels are the upright picture turned a quarter counter-clockwise, and
// viewers turn them back clockwise.
bool WriteWithExifOrientation(const QImage& upright, const QString& path)
{
    // In Qt's y-down coordinates, -90 turns the picture a quarter counter-clockwise, so the 1600 ×
    // 1200 picture is stored as 1200 × 1600.
    QImage stored = upright.transformed(QTransform().rotate(-90));
    // QImage writes the JPEG without this tag, so the file is saved to a temporary path, read back
    // and deleted before the tag is spliced in.
    const QString plain = path + ".tmp";
    if (!stored.save(plain, "JPEG", 90))
        return false;
    QFile in(plain);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray jpeg = in.readAll();
    in.close();
    QFile::remove(plain);
    static const unsigned char app1[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, // APP1, length 34
        'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, // TIFF header, IFD at 8
        0x01, 0x00, // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, // Orientation = 6
        0x00, 0x00, 0x00, 0x00, // no next IFD
    };
    // Offset 2 is just after the JPEG start-of-image marker, so the APP1 segment comes first.
    jpeg.insert(2, reinterpret_cast<const char*>(app1), sizeof app1);
    QFile out(path);
    // Succeeds only when the whole array was written.
    return out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size();
}

QImage FineLineChart()
{
    QImage image = Canvas(2400, 1800);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    // Alternating 1 px black and white columns in the left 800 × 900 block, the finest pattern a
    // scaler can meet.
    for (int x = 0; x < 800; x += 2)
        p.drawLine(x, 0, x, 900);
    for (int y = 0; y < 900; y += 3)
        p.drawLine(800, y, 1600, y);
    // 180 spokes, 2° (π/90) apart, with radius 450 about (2000, 450), covering the full circle.
    for (int k = 0; k < 180; ++k)
        p.drawLine(QPointF(2000, 450),
            QPointF(2000 + 450 * std::cos(k * M_PI / 90), 450 + 450 * std::sin(k * M_PI / 90)));
    // The bottom half is a checkerboard of 4 × 4 cells. At x 0..3, y 900..903, the sum 0 + 225 is
    // odd, so that cell stays white.
    for (int y = 900; y < 1800; ++y)
        for (int x = 0; x < 2400; ++x)
            if (((x / 4) + (y / 4)) % 2 == 0)
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-samples MENU_PIC_DIR [REVIEW_DIR]\n");
        return 1;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // mkpath's result is not checked; a missing folder shows up as a failed save below.
    QDir().mkpath(dir);
    struct Sample {
        const char* name;
        QImage image;
    };
    Sample samples[] = { { "0.jpg", Sunset() }, { "1.jpg", Hills() }, { "2.jpg", City() },
        { "3.jpg", Flower() }, { "4.jpg", Mountains() } };
    // The five pictures get seeds 11 to 15; after the loop, seed is 16, which the beach uses.
    quint32 seed = 11;
    for (auto& sample : samples) {
        AddGrain(sample.image, 6, seed++);
        if (!sample.image.save(dir + "/" + sample.name, "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", sample.name);
            return 1;
        }
    }
    // The beach is grained upright, then goes through the EXIF writer instead of a plain save.
    QImage beach = Beach();
    AddGrain(beach, 6, seed);
    if (!WriteWithExifOrientation(beach, dir + "/5.jpg")) {
        std::fprintf(stderr, "cannot write 5.jpg\n");
        return 1;
    }
    if (argc > 2) {
        const QString review = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(review);
        // The chart's save result is not checked, so the exit code stays 0 either way.
        FineLineChart().save(review + "/chart.png");
    }
    return 0;
}
