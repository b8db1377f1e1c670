// Writes a small HEIC file (with a turn and a thumbnail) as the HEIF fuzz target's first input, so the
// fuzzer starts from a sound container instead of guessing one.
#include "support/HeifWriter.h"

#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.heic\n", argv[0]);
        return 2;
    }
    QImage image(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 10, 128));
    return slidecaster::testing::WriteHeic(image, argv[1], 6, 16) ? 0 : 1;
}
