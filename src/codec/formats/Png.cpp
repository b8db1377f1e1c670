// PNG through libpng: palette and grey pictures stay palette pictures, everything else becomes
// 24 bits with an alpha plane when the file has transparency.
#include "codec/BlockAverager.h"
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <png.h>

namespace slidecaster::formats {

namespace {

// Read position in the in-memory file; it never exceeds data.size(), which keeps the subtraction
// in ReadFromMemory from wrapping.
struct MemoryInput {
    std::span<const uint8_t> data;
    size_t position = 0;
};

// libpng read callback: it copies exactly length bytes or raises a libpng error, which reaches
// OnError and jumps back to the caller's setjmp.
void ReadFromMemory(png_structp png, png_bytep target, png_size_t length)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > input->data.size() - input->position)
        png_error(png, "truncated");
    std::copy_n(input->data.data() + input->position, length, target);
    input->position += length;
}

// Write callback that appends every chunk libpng produces to the vector given as the io pointer.
void WriteToMemory(png_structp png, png_bytep source, png_size_t length)
{
    auto* output = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    output->insert(output->end(), source, source + length);
}

void Flush(png_structp) { }

// libpng requires error handlers not to return, so this jumps straight to the active setjmp; the
// message is discarded.
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
// Warnings are ignored so decoding carries on.
void OnWarning(png_structp, png_const_charp) { }

// Frees both libpng read structures on every return from the function that owns it, including the
// return after a longjmp, because the owner is declared before setjmp.
struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Same cleanup for the write structures.
struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, &info); }
};

} // namespace

bool DecodePng(std::span<const uint8_t> data, RasterImage& image)
{
    // The signature is checked first, so no libpng structures are created for data that is not
    // PNG.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        return false;
    ReadStructs s;
    MemoryInput input { data, 0 };
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return false;
    // Every libpng error below resumes here with a nonzero value and the function returns false;
    // s, pixels and rows are declared earlier, so they are still destroyed normally.
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_read_fn(s.png, &input, ReadFromMemory);
    // libpng rejects a header wider or taller than kMaxDimension while reading IHDR, before any
    // pixel buffer is sized.
    png_set_user_limits(s.png, kMaxDimension, kMaxDimension);
    png_read_info(s.png, s.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!DimensionsAcceptable(width, height))
        return false;

    // A palette whose only transparency is one fully transparent entry keeps its palette.
    png_bytep transparency = nullptr;
    int transparencyCount = 0;
    png_color_16p transparentColor = nullptr;
    const bool hasTrns
        = png_get_tRNS(s.png, s.info, &transparency, &transparencyCount, &transparentColor) != 0;
    int transIndex = -1;
    bool keepPalette = colorType == PNG_COLOR_TYPE_PALETTE;
    // Example: alpha values {255, 0, 255} keep the palette with transIndex 1, while {0, 0} or
    // {128} drop it, since only one entry may be transparent and it must be fully transparent.
    if (keepPalette && hasTrns) {
        for (int i = 0; i < transparencyCount && keepPalette; ++i) {
            if (transparency[i] == 255)
                continue;
            if (transparency[i] == 0 && transIndex < 0)
                transIndex = i;
            else
                keepPalette = false;
        }
    }
    // A grey file with a tRNS colour key takes the true-colour route, so the key becomes an alpha
    // plane.
    const bool keepGray = colorType == PNG_COLOR_TYPE_GRAY && !hasTrns;
    if (keepPalette || keepGray) {
        // Packing unpacks 1, 2 and 4-bit samples to one byte a pixel, so row[x] is the index;
        // 16-bit grey is cut to 8 bits and low-depth grey is scaled up to 8 bits.
        png_set_packing(s.png);
        png_set_strip_16(s.png);
        if (keepGray)
            png_set_expand_gray_1_2_4_to_8(s.png);
    } else {
        // Expansion turns palettes, low-depth grey and tRNS into 8-bit colour, with alpha where
        // present; BGR order lets the three bytes be copied straight into the image rows below.
        png_set_expand(s.png);
        png_set_strip_16(s.png);
        png_set_gray_to_rgb(s.png);
        png_set_bgr(s.png);
    }
    // png_read_image then runs all Adam7 passes itself, so every row comes out at full size.
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    const size_t rowBytes = png_get_rowbytes(s.png, s.info);
    const int channels = png_get_channels(s.png, s.info);
    // Guards the per-pixel indexing below against a row shorter than width times channels.
    if (rowBytes < static_cast<size_t>(width) * channels)
        return false;
    pixels.resize(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    png_read_image(s.png, rows.data());

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (keepPalette || keepGray) {
        // Palette depth 1 maps to 1 bpp, 2 and 4 map to 4 bpp and 8 maps to 8; grey is always 8
        // because it was expanded.
        const int bpp = keepGray ? 8 : depth == 1 ? 1 : depth <= 4 ? 4 : 8;
        if (!image.Create(w, h, bpp, ImageType::Png))
            return false;
        if (keepPalette) {
            png_colorp palette = nullptr;
            int count = 0;
            png_get_PLTE(s.png, s.info, &palette, &count);
            // Entries the file does not supply are filled with opaque black up to the image's
            // palette size.
            for (int i = 0; i < image.PaletteSize(); ++i) {
                const png_color c = i < count ? palette[i] : png_color { 0, 0, 0 };
                image.SetPaletteColor(i, { c.blue, c.green, c.red, 255 });
            }
            // The transparent index's colour is also recorded as the transparent colour.
            if (transIndex >= 0) {
                image.SetTransIndex(transIndex);
                PixelColor t = image.Palette()[transIndex];
                image.SetTransColor(t);
            }
        }
        // libpng rows arrive top first, and image row h-1-y receives file row y.
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = rows[y];
            for (int x = 0; x < w; ++x)
                image.SetPixelIndex(x, h - 1 - y, row[x]);
        }
        return true;
    }
    if (!image.Create(w, h, 24, ImageType::Png))
        return false;
    // channels is 4 only when the file carries alpha, either in its colour type or through tRNS
    // expansion.
    if (channels == 4)
        image.AlphaCreate();
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rows[y];
        uint8_t* out = image.Row(h - 1 - y);
        uint8_t* alpha = channels == 4 ? image.AlphaRow(h - 1 - y) : nullptr;
        for (int x = 0; x < w; ++x, row += channels) {
            out[3 * x] = row[0];
            out[3 * x + 1] = row[1];
            out[3 * x + 2] = row[2];
            if (alpha)
                alpha[x] = row[3];
        }
    }
    return true;
}

namespace {

struct WriteJob {
    const RasterImage* image = nullptr;
    std::vector<uint8_t>* out = nullptr;
};

// Builds the whole file in a local vector and moves it to job.out only after png_write_end, so a
// failed write leaves the caller's vector unchanged.
bool Write(WriteJob& job)
{
    const RasterImage* image = job.image;
    const int width = image->Width(), height = image->Height();
    // Images of 8 bpp or less are written as palette PNGs at their own bit depth.
    const bool paletted = image->Bpp() <= 8;
    const bool alpha = image->HasAlpha();
    std::vector<uint8_t> scratch(static_cast<size_t>(width) * 4);
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;
    png_color_16 transparentColor {};
    for (const PixelColor& c : image->Palette())
        palette.push_back({ c.red, c.green, c.blue });
    // tRNS gives alpha for entries 0..TransIndex, so TransIndex 3 yields {255, 255, 255, 0}; an
    // index outside the palette writes no tRNS.
    if (paletted && image->TransIndex() >= 0 && image->TransIndex() < image->PaletteSize()) {
        transparency.assign(image->TransIndex() + 1, 255);
        transparency.back() = 0;
    }
    std::vector<uint8_t> file;
    WriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return false;
    // libpng errors return here as false, and the already declared s frees the write structures.
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_write_fn(s.png, &file, WriteToMemory, Flush);
    const int colorType = paletted ? PNG_COLOR_TYPE_PALETTE
        : alpha                    ? PNG_COLOR_TYPE_RGB_ALPHA
                                   : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(s.png, s.info, width, height, paletted ? image->Bpp() : 8, colorType, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (paletted) {
        png_set_PLTE(s.png, s.info, palette.data(), static_cast<int>(palette.size()));
        if (!transparency.empty())
            png_set_tRNS(s.png, s.info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    } else if (!alpha && image->TransIndex() >= 0) {
        // A true-colour image without alpha but with a transparent index gets a tRNS colour key
        // taken from TransColor.
        const PixelColor t = image->TransColor();
        transparentColor.red = t.red;
        transparentColor.green = t.green;
        transparentColor.blue = t.blue;
        png_set_tRNS(s.png, s.info, nullptr, 0, &transparentColor);
    }
    png_write_info(s.png, s.info);
    // Set after png_write_info, this makes libpng take each row's bytes as blue, green, red.
    if (!paletted)
        png_set_bgr(s.png);
    // Starts at the highest row index so the file's first row is the one DecodePng stores there.
    for (int y = height - 1; y >= 0; --y) {
        png_bytep row = const_cast<png_bytep>(image->Row(y));
        // Interleaves the separate alpha plane into scratch at four bytes a pixel, the layout
        // RGB_ALPHA rows need.
        if (alpha) {
            const uint8_t* a = image->AlphaRow(y);
            for (int x = 0; x < width; ++x) {
                scratch[4 * x] = row[3 * x];
                scratch[4 * x + 1] = row[3 * x + 1];
                scratch[4 * x + 2] = row[3 * x + 2];
                scratch[4 * x + 3] = a[x];
            }
            row = scratch.data();
        }
        png_write_row(s.png, row);
    }
    png_write_end(s.png, nullptr);
    *job.out = std::move(file);
    return true;
}

} // namespace

namespace {

// Deleter for unique_ptr, which does not call it for a null FILE pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads every row of an open PNG into `blocks`; libpng's errors jump back here, so the C++ objects
// this touches live in the caller.
bool StreamRows(ReadStructs& s, std::FILE* file, int factor, std::vector<uint8_t>& row,
    std::optional<BlockAverager>& blocks)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_init_io(s.png, file);
    // The caller has already consumed the eight signature bytes, so libpng is told not to expect
    // them.
    png_set_sig_bytes(s.png, 8);
    png_set_user_limits(s.png, kMaxDimension, kMaxDimension);
    png_read_info(s.png, s.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    // Size and reduction factor are checked before any buffer is allocated.
    if (!ReductionAcceptable(width, height, factor))
        return false;
    // Every pixel as 8-bit red, green, blue, alpha.
    png_set_expand(s.png);
    png_set_strip_16(s.png);
    png_set_gray_to_rgb(s.png);
    // An opaque filler byte after RGB gives every row four bytes a pixel, whatever the source
    // type.
    png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
    // No interlace handling: each pass arrives as a picture of its own, whose pixels go to their
    // places in the blocks; a full-size buffer is never needed.
    const bool interlaced = interlace == PNG_INTERLACE_ADAM7;
    png_read_update_info(s.png, s.info);
    const size_t rowBytes = png_get_rowbytes(s.png, s.info);
    // The row buffer and the averager both rely on four 8-bit channels, so any other layout fails
    // here.
    if (png_get_channels(s.png, s.info) != 4 || png_get_bit_depth(s.png, s.info) != 8
        || rowBytes < static_cast<size_t>(width) * 4)
        return false;
    row.resize(rowBytes);
    blocks.emplace(static_cast<int>(width), static_cast<int>(height), factor, interlaced);
    const int passes = interlaced ? 7 : 1;
    // Interlaced files deliver seven passes; pass 0 covers every 8th column from column 0 on every
    // 8th row, so width 10 gives 2 columns (x 0 and 8) and pass row r maps to y = 8r.
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        if (columns == 0 || rows == 0)
            continue; // libpng skips empty passes too
        const int x0 = interlaced ? PNG_PASS_START_COL(pass) : 0;
        const int step = interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(s.png, row.data(), nullptr);
            const png_uint_32 y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
            // Each row is handed over with its image row, its first column and its column spacing.
            blocks->AddStraightRgba(static_cast<int>(y), x0, step, static_cast<int>(columns), row.data());
        }
    }
    return true;
}

} // namespace

bool DecodePngReduced(const std::filesystem::path& path, int factor, ReducedPicture& out)
{
    // FileCloser closes the FILE on every return; s is declared later, so the libpng structures
    // are destroyed first.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    png_byte signature[8] = {};
    if (!file || std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature
        || png_sig_cmp(signature, 0, sizeof signature) != 0)
        return false;
    ReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return false;
    std::vector<uint8_t> row;
    std::optional<BlockAverager> blocks;
    // out is written only when streaming succeeded and the averager exists.
    if (!StreamRows(s, file.get(), factor, row, blocks) || !blocks)
        return false;
    out.width = blocks->ReducedWidth();
    out.height = blocks->ReducedHeight();
    out.pixels = blocks->Finish();
    return true;
}

bool EncodePng(const RasterImage& source, std::vector<uint8_t>& out)
{
    RasterImage converted;
    WriteJob job { &source, &out };
    // Write has no way to store per-pixel alpha with a palette, so such images are converted to 24
    // bits on a copy first and the source stays unchanged.
    if (source.Bpp() <= 8 && source.HasAlpha()) {
        converted = source;
        if (!converted.ConvertToTrueColor())
            return false;
        job.image = &converted;
    }
    return Write(job);
}

} // namespace slidecaster::formats
