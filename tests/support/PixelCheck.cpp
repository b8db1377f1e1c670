// Pixel checks for rendered frames.
#include "support/PixelCheck.h"

#include <algorithm>
#include <cstdlib>

namespace slidecaster::testing {

// Checks rendered frames against expected colours. MeanColour averages each channel over the part
// of a region that lies inside the image, converting to RGB32 first so that scanlines can be read
// as QRgb. RegionIs compares that mean with an expected colour channel by channel. On failure it
// saves the frame as <name>.png and reports the region, the mean and the expected values. Compare
// walks two images pixel by pixel, keeping the largest channel difference and counting the pixels
// that exceed the tolerance.
QColor MeanColour(const QImage& image, const QRect& region)
{
    const QRect r = region.intersected(image.rect());
    // A region wholly outside the image yields a default-constructed QColor instead of dividing by
    // a zero count.
    if (r.isEmpty())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    long long red = 0, green = 0, blue = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
        }
    }
    // Integer division truncates, so channel values 200 and 201 average to 200.
    const long long count = static_cast<long long>(r.width()) * r.height();
    return QColor(
        static_cast<int>(red / count), static_cast<int>(green / count), static_cast<int>(blue / count));
}

::testing::AssertionResult RegionIs(
    const QImage& image, const QRect& region, QColor expected, int tolerance, const std::string& name)
{
    const QColor mean = MeanColour(image, region);
    // The tolerance is inclusive: with 3, a mean from 197 to 203 passes for an expected 200.
    const bool close = std::abs(mean.red() - expected.red()) <= tolerance
        && std::abs(mean.green() - expected.green()) <= tolerance
        && std::abs(mean.blue() - expected.blue()) <= tolerance;
    if (close)
        return ::testing::AssertionSuccess();
    const std::string file = name + ".png";
    // The file is written relative to the working folder, and a later failure with the same name
    // overwrites it.
    image.save(QString::fromStdString(file));
    return ::testing::AssertionFailure()
        << "region (" << region.x() << "," << region.y() << " " << region.width() << "x" << region.height()
        << ") has mean rgb(" << mean.red() << "," << mean.green() << "," << mean.blue() << "), expected rgb("
        << expected.red() << "," << expected.green() << "," << expected.blue() << ") +-" << tolerance
        << "; frame saved as " << file;
}

Difference Compare(const QImage& a, const QImage& b, int tolerance)
{
    Difference d;
    // Only a's size is walked, so b must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int diff = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
            // Largest is tracked over every pixel, whether or not it passes the tolerance.
            d.largest = std::max(d.largest, diff);
            if (diff > tolerance)
                ++d.pixelsOver;
        }
    return d;
}

} // namespace slidecaster::testing
