// Row-by-row writers of large test pictures.
#include "BigPicture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>
#include <tiffio.h>
#include <vector>

namespace bigpicture {
namespace {

// Deleter for the unique_ptr in WritePng, so the file is closed on every return path.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Holds both libpng write structures so the destructor releases them on every return from
// WritePng, including after an error jump out of WriteRows.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

// libpng's errors jump back here; the objects it touches live in the caller.
bool WriteRows(PngWriter& w, std::FILE* file, int width, int height, const RowPainter& paint,
    const PngOptions& options, std::vector<uint8_t>& rgba)
{
    // A nonzero return means libpng reported an error part way through; the function returns false
    // and leaves whatever was already written in the file.
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, file);
    // The zlib level comes straight from the options; the default of 1 favours speed over size.
    png_set_compression_level(w.png, options.compression);
    // No filter search: quick to write, and flat test pictures compress well as they are.
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Eight bits per channel, with three or four channels depending on alpha.
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        options.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
        options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    if (!options.alpha)
        png_set_filler(w.png, 0, PNG_FILLER_AFTER); // libpng drops the painter's alpha bytes
    // With Adam7, png_set_interlace_handling returns 7 and every pass wants every row again, so
    // the painter runs 7 * height times; a 1000-row picture means 7000 paint calls.
    const int passes = options.interlaced ? png_set_interlace_handling(w.png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            paint(y, rgba.data());
            png_write_row(w.png, rgba.data());
        }
    }
    // Writes the closing chunks; without it the file has no end marker.
    png_write_end(w.png, nullptr);
    return true;
}

// Swallows libtiff's error and warning messages so failures show only as a false return.
void Silent(const char*, const char*, va_list) { }

} // namespace

// Returns false for a non-positive size, a file that will not open, failed libpng setup, a libpng
// error while writing, or a failed flush.
bool WritePng(
    const std::string& name, int width, int height, const RowPainter& paint, const PngOptions& options)
{
    if (width <= 0 || height <= 0)
        return false;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "wb"));
    if (!file)
        return false;
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png)
        return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info)
        return false;
    // One row buffer of four bytes per pixel, whether or not alpha is written; at width 30000 that
    // is 120000 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * 4);
    return WriteRows(w, file.get(), width, height, paint, options, rgba) && std::fflush(file.get()) == 0;
}

// Rejects orientations outside 1 to 8 before opening, so no file is created for bad options.
bool WriteTiff(
    const std::string& name, int width, int height, const RowPainter& paint, const TiffOptions& options)
{
    if (width <= 0 || height <= 0 || options.orientation < 1 || options.orientation > 8)
        return false;
    // These handlers are process-wide and stay installed after this function returns.
    TIFFSetErrorHandler(Silent);
    TIFFSetWarningHandler(Silent);
    struct Closer {
        void operator()(TIFF* tiff) const { TIFFClose(tiff); }
    };
    const std::unique_ptr<TIFF, Closer> tiff(TIFFOpen(name.c_str(), "w"));
    if (!tiff)
        return false;
    TIFF* t = tiff.get();
    // Three samples for RGB, four when the alpha sample is kept.
    const int samples = options.alpha ? 4 : 3;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, options.orientation);
    TIFFSetField(t, TIFFTAG_COMPRESSION, options.compressed ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    if (options.alpha) {
        // Marks the fourth sample as unassociated alpha, so colour values are not premultiplied.
        const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const size_t rowBytes = static_cast<size_t>(width) * samples;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * 4);
    // Paints a full RGBA row, then copies the first `samples` bytes of each pixel, which drops
    // alpha when only three are written.
    const auto pack = [&](int y, uint8_t* out) {
        paint(y, rgba.data());
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < samples; ++c)
                out[static_cast<size_t>(x) * samples + c] = rgba[static_cast<size_t>(x) * 4 + c];
    };
    // Tiles replace strips entirely; rowsPerStrip is ignored on this path.
    if (options.tileSize > 0) {
        const int tile = options.tileSize;
        TIFFSetField(t, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(tile));
        TIFFSetField(t, TIFFTAG_TILELENGTH, static_cast<uint32_t>(tile));
        // One band of tile rows at a time.
        std::vector<uint8_t> band(rowBytes * tile);
        std::vector<uint8_t> tileBytes(static_cast<size_t>(tile) * tile * samples);
        for (int top = 0; top < height; top += tile) {
            // The last band can be short: with height 100 and tile 64, the bands cover rows 0 to
            // 63, then 64 to 99.
            for (int r = 0; r < tile && top + r < height; ++r)
                pack(top + r, band.data() + static_cast<size_t>(r) * rowBytes);
            for (int left = 0; left < width; left += tile) {
                // Zeroing first leaves the part of an edge tile beyond the picture as zeros; at
                // width 100 with tile 64, the second tile has 36 real columns and 28 zero ones.
                std::fill(tileBytes.begin(), tileBytes.end(), 0);
                for (int r = 0; r < tile && top + r < height; ++r)
                    for (int x = 0; x < tile && left + x < width; ++x)
                        for (int c = 0; c < samples; ++c)
                            tileBytes[(static_cast<size_t>(r) * tile + x) * samples + c]
                                = band[static_cast<size_t>(r) * rowBytes
                                    + static_cast<size_t>(left + x) * samples + c];
                // A negative return is a libtiff write failure and ends the whole write with
                // false.
                if (TIFFWriteTile(
                        t, tileBytes.data(), static_cast<uint32_t>(left), static_cast<uint32_t>(top), 0, 0)
                    < 0)
                    return false;
            }
        }
        return true;
    }
    // A rowsPerStrip of 0 or less puts the whole picture in one strip.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
        static_cast<uint32_t>(options.rowsPerStrip > 0 ? options.rowsPerStrip : height));
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        pack(y, row.data());
        // Rows go out strictly in order from 0, which is the order that scanline writing expects.
        if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0)
            return false;
    }
    return true;
}

// Precomputes the two distinct rows (top and bottom halves) into width * 8 bytes, so painting any
// row is one memcpy.
RowPainter Quarters(int width, int height, int lineWidth)
{
    // Two distinct rows, painted once and copied.
    auto rows = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(width) * 8);
    // The line is centred on width / 4; at width 1000 and lineWidth 10 it covers x 245 to 254.
    const int lineStart = width / 4 - lineWidth / 2;
    for (int half = 0; half < 2; ++half) {
        uint8_t* rgba = rows->data() + static_cast<size_t>(half) * width * 4;
        for (int x = 0; x < width; ++x, rgba += 4) {
            const bool left = x < width / 2;
            uint8_t r = 255, g = 255, b = 255;
            if (half == 0 && left) {
                r = 255, g = 0, b = 0;
            } else if (half == 0) {
                r = 0, g = 255, b = 0;
            } else if (left) {
                r = 0, g = 0, b = 255;
            }
            // The black line is applied in both halves, so it runs the full height.
            if (x >= lineStart && x < lineStart + lineWidth)
                r = g = b = 0;
            rgba[0] = r;
            rgba[1] = g;
            rgba[2] = b;
            rgba[3] = 255;
        }
    }
    // The lambda shares the rows by shared_ptr, so copies of the painter use one buffer; with
    // height 5, rows 0 and 1 are the top row and rows 2 to 4 are the bottom row.
    return [rows, width, height](int y, uint8_t* rgba) {
        const size_t bytes = static_cast<size_t>(width) * 4;
        std::memcpy(rgba, rows->data() + (y < height / 2 ? 0 : bytes), bytes);
    };
}

} // namespace bigpicture
