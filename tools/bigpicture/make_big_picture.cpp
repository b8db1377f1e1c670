// make-big-picture OUT.png|OUT.tif WIDTH HEIGHT: four flat quarters with a dark line (see Quarters),
// written row by row, for benchmarks of very large pictures.
#include "BigPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-big-picture OUT.png|OUT.tif WIDTH HEIGHT\n");
        return 1;
    }
    const std::string out = argv[1];
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const auto painter = bigpicture::Quarters(width, height, std::max(1, width / 100));
    const bool tiff = out.ends_with(".tif") || out.ends_with(".tiff");
    const bool written = tiff ? bigpicture::WriteTiff(out, width, height, painter)
                              : bigpicture::WritePng(out, width, height, painter);
    if (!written) {
        std::fprintf(stderr, "make-big-picture: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
