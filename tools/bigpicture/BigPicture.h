// Writes pictures of any size one row at a time (PNG through libpng, TIFF through libtiff), so a
// 30000 x 20000 test picture costs one row of memory to make.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bigpicture {

// Fills row y of the picture: width x 4 bytes of red, green, blue, alpha.
using RowPainter = std::function<void(int y, uint8_t* rgba)>;

struct PngOptions {
    bool alpha = false; // RGBA instead of RGB
    bool interlaced = false; // Adam7
    int compression = 1; // zlib level: low keeps large pictures quick to write
};

struct TiffOptions {
    bool alpha = false; // an unassociated alpha sample
    int orientation = 1; // the TIFF orientation tag, 1 to 8
    int rowsPerStrip = 64; // 0: the whole picture in one strip
    int tileSize = 0; // when above 0 (a multiple of 16): tiles of this size instead of strips
    bool compressed = true; // deflate
};

// False when the file cannot be written.
bool WritePng(
    const std::string& file, int width, int height, const RowPainter& paint, const PngOptions& options = {});
bool WriteTiff(
    const std::string& file, int width, int height, const RowPainter& paint, const TiffOptions& options = {});

// Four flat quarters with sharp edges: red top left, green top right, blue bottom left, white bottom
// right, and a black vertical line of `lineWidth` pixels down the middle of the left half.
RowPainter Quarters(int width, int height, int lineWidth);

} // namespace bigpicture
