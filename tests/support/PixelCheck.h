// Pixel checks for rendered frames: region colours with a tolerance, saving the frame on failure.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>
#include <string>

namespace slidecaster::testing {

// The mean colour of `region` of `image`.
QColor MeanColour(const QImage& image, const QRect& region);

// Succeeds when every channel of the mean colour of `region` lies within `tolerance` of `expected`;
// on failure the frame is saved as <name>.png in the working folder and the message says where.
::testing::AssertionResult RegionIs(const QImage& image, const QRect& region, QColor expected, int tolerance,
    const std::string& name = "failed-frame");

// How far two images of one size lie apart: the largest per-channel difference, and the number of
// pixels whose difference exceeds `tolerance`.
struct Difference {
    int largest = 0;
    int pixelsOver = 0;
};
Difference Compare(const QImage& a, const QImage& b, int tolerance);

} // namespace slidecaster::testing
